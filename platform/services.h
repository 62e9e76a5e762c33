// The BIOS, DOS and DPMI services the show calls, named after what they do.
#pragma once
#include <cstdarg>
#include "platform/interrupts.h"
#include "platform/types.h"

// --- BIOS video (INT 10h) ------------------------------------------------
void bios_set_video_mode(byte mode);     // function 00h
word bios_get_cursor_shape();            // function 03h, page 0: returns CX
void bios_set_cursor_shape(word shape);  // function 01h

// --- BIOS keyboard (INT 16h) -----------------------------------------------
// Function 00h: waits for a key; returns scan code << 8 | character.
word bios_read_key();

// --- C library keyboard test and read --------------------------------------
int kbhit();
int getch();

// --- Console output --------------------------------------------------------
// Everything printed goes to the virtual text screen at the cursor and is
// mirrored to the real standard output.
void dos_putchar(char c);                                                       // INT 21h function 02h
void dos_print(const char* dollar_terminated);                                  // INT 21h function 09h
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));  // standard formatted output

// --- Interrupt vectors (INT 21h functions 25h/35h), cli and sti ------------
// dos_getvect, dos_setvect, disable_interrupts and enable_interrupts are
// declared in platform/interrupts.h, beside the controller that carries them out.

// --- DPMI (INT 31h) --------------------------------------------------------
// Function 0100h: allocate `paragraphs` x 16 bytes of conventional memory.
// Returns false (carry set) when it cannot; otherwise the real-mode segment
// and the selector of the block.
bool dpmi_allocate_dos_memory(word paragraphs, word* segment, word* selector);
bool dpmi_free_dos_memory(word selector);  // function 0101h
byte* dpmi_selector_base(word selector);   // flat address of a block's selector

// The real-mode register record of function 0300h.
#pragma pack(push, 1)
struct RMREGS {
    dword edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    word flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
static_assert(sizeof(RMREGS) == 50);

// Function 0300h: simulate real-mode interrupt `interrupt_number` with the
// record. Returns the AX of the DPMI call (low byte 0 on success).
word dpmi_simulate_real_mode_interrupt(byte interrupt_number, word stack_words, RMREGS* regs);

// --- Notices to the host ----------------------------------------------------
// Scene `number` of the show has begun at song position `position` ("order O
// row W"): passed on to the host for its progress line, trace and contact sheet.
void notice_scene_started(int number, const char* position);

// Puts the services back to their power-on state (machine_reset does this).
void services_reset();

// --- Program end -----------------------------------------------------------
// INT 21h function 4Ch. Does not return (unwinds to the host).
[[noreturn]] void dos_exit(int status);
