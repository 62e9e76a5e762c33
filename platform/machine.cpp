/*
 * Puts each device back in turn, the clock first, and ends by calling gf1_install at
 * gf1_default_base().
 */
#include "platform/machine.h"

#include "platform/dos_files.h"
#include "platform/gf1.h"
#include "platform/keyboard.h"
#include "platform/pit.h"
#include "platform/services.h"
#include "platform/vga.h"

void machine_reset() {
    clock_reset();
    vga_reset();
    keyboard_clear();
    pit_reset();
    services_reset();
    dos_files_reset();
    gf1_install(gf1_default_base());
}
