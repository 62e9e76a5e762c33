/*
 * Copies the stored text image straight into physical text-screen memory.
 */
#include "effects/endscreen.h"

#include "platform/physmem.h"

void displayendansi() { phys_write(PHYS_TEXT_SCREEN, ACiDDRAW_IMAGE, ENDSCREEN_SIZE); }
