// BIOS, DOS and DPMI services of the virtual PC.
#include "platform/services.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/cp437_unicode.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/physmem.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace {

// Becomes false once a graphics or VESA mode is set. tty_put then stops drawing, but mirror still
// writes to standard output.
bool text_screen_active = true;
// Holds -1 when nothing is pending.
int pending_scan = -1;  // second byte of an extended key for getch

// --- Conventional memory blocks (DPMI 0100h/0101h) -----------------------
constexpr word FIRST_SEGMENT = 0x1000, END_SEGMENT = 0xA000;
struct Block {
    word segment, paragraphs;
};
// Keyed by selector, so the first-fit scan visits blocks in selector order, not address order.
std::map<word, Block> blocks;  // by selector
// Selectors are handed out from 0x00A7 in steps of 8 and are never reused until services_reset.
word next_selector = 0x00A7;

// --- Text output ---------------------------------------------------------
void scroll_up() {
    byte* t = vga_text_memory();
    // Each row is 160 bytes (80 character and attribute pairs). Rows 1 to 24 move up one row, and
    // the last row is blanked with spaces in attribute 0x07.
    std::memmove(t, t + 160, 160 * 24);
    for (int c = 0; c < 80; ++c) {
        t[160 * 24 + 2 * c] = ' ';
        t[160 * 24 + 2 * c + 1] = 0x07;
    }
}

void tty_put(char ch) {
    if (!text_screen_active) return;
    TextCursor& cur = vga_cursor();
    switch (ch) {
    case '\r': cur.column = 0; return;
    case '\n': ++cur.row; break;
    case '\b':
        if (cur.column > 0) --cur.column;
        return;
    case '\a': return;
    default:
        // Only the character byte is written; the attribute in that cell stays as it was.
        vga_text_memory()[2 * (80 * cur.row + cur.column)] = static_cast<byte>(ch);
        if (++cur.column == 80) {
            cur.column = 0;
            ++cur.row;
        }
        break;
    }
    // The screen scrolls once the cursor passes row 24, whether by a newline or by wrapping at
    // column 80.
    if (cur.row == 25) {
        scroll_up();
        cur.row = 24;
    }
}

// The standard output gets what the text screen shows, as UTF-8.
void mirror(char ch) {
    const unsigned char b = static_cast<unsigned char>(ch);
    // CR is dropped, so CR LF reaches the output as LF alone.
    if (b == '\r') return;
    if (b < 0x80) {
        std::fputc(b, stdout);
        if (b == '\n') std::fflush(stdout);
        return;
    }
    // Bytes 0x80 to 0xFF map through the table to two or three UTF-8 bytes. For example, u = 0xE9
    // gives C3 A9.
    const unsigned u = cp437_unicode[b];
    if (u < 0x800) {
        std::fputc(0xC0 | u >> 6, stdout);
    } else {
        std::fputc(0xE0 | u >> 12, stdout);
        std::fputc(0x80 | ((u >> 6) & 0x3F), stdout);
    }
    std::fputc(0x80 | (u & 0x3F), stdout);
}

}  // namespace

void services_reset() {
    blocks.clear();
    next_selector = 0x00A7;
    text_screen_active = true;
    pending_scan = -1;
    interrupts_reset();
    sound_timeline_reset();
}

// --- BIOS video ----------------------------------------------------------
void bios_set_video_mode(byte mode) {
    vga_bios_set_mode(mode);
    text_screen_active = mode <= 0x03;  // modes 0-3 are the text modes
}

word bios_get_cursor_shape() { return vga_cursor().shape; }
void bios_set_cursor_shape(word shape) { vga_cursor().shape = shape; }

// --- Keyboard ------------------------------------------------------------
word bios_read_key() {
    Host* host = machine_host();
    // Polls the host once per retrace until a key arrives.
    for (;;) {
        if (host) host->poll_input();
        if (keyboard_has_key()) return keyboard_pop();
        // A closed host ends the program with status 0.
        if (host && host->closed()) dos_exit(0);
        if (host && !host->input_possible())
            throw std::runtime_error(
                "the show waits for a key that will never come (answer the menu with --mode N or --keys)");
        // With no host, it gives up at once instead of waiting.
        if (!host) throw std::runtime_error("the show waits for a key and there is no keyboard");
        wait_next_retrace();
    }
}

int kbhit() {
    // A pending second byte counts as a waiting key.
    if (pending_scan >= 0) return 1;
    if (Host* host = machine_host()) host->poll_input();
    return keyboard_has_key() ? 1 : 0;
}

int getch() {
    if (pending_scan >= 0) {
        const int s = pending_scan;
        pending_scan = -1;
        return s;
    }
    const word key = bios_read_key();
    const int ch = key & 0xFF;
    // Extended keys give 0 now and the scan code on the next call. For example, key 0x4800 gives
    // 0, then 0x48.
    if (ch == 0 || ch == 0xE0) {
        pending_scan = key >> 8;
        return 0;
    }
    return ch;
}

// --- Console -------------------------------------------------------------
void dos_putchar(char c) {
    tty_put(c);
    mirror(c);
}

void dos_print(const char* text) {
    // Stops at '$' or at the end of the string.
    for (const char* p = text; *p && *p != '$'; ++p) dos_putchar(*p);
}

int con_printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off, but n is the full formatted length, so the return
    // value can exceed what was printed.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    for (const char* p = buffer; *p; ++p) {
        // The CR goes only to the screen; the mirror receives LF alone.
        if (*p == '\n') tty_put('\r');  // text-mode C library: "\n" is CR LF
        tty_put(*p);
        mirror(*p);
    }
    return n;
}

// --- DPMI ----------------------------------------------------------------
bool dpmi_allocate_dos_memory(word paragraphs, word* segment, word* selector) {
    // First fit between the blocks in use.
    word candidate = FIRST_SEGMENT;
    // Repeats passes until none moves the candidate past an overlapping block. For example, with
    // blocks at 0x1000 (0x100 paragraphs) and 0x1200 (0x80), a request for 0x200 moves from 0x1000
    // to 0x1100, then to 0x1280.
    bool moved = true;
    while (moved) {
        moved = false;
        for (const auto& [sel, b] : blocks) {
            // Sums are taken as unsigned so that candidate + paragraphs cannot wrap 16 bits.
            const unsigned end = candidate + paragraphs, b_end = b.segment + b.paragraphs;
            if (candidate < b_end && b.segment < end) {
                candidate = static_cast<word>(b_end);
                moved = true;
            }
        }
    }
    // A zero-size request is refused, and a block must end at or below 0xA000.
    if (static_cast<unsigned>(candidate) + paragraphs > END_SEGMENT || paragraphs == 0) return false;
    *segment = candidate;
    *selector = next_selector;
    // The selector counter advances only when an allocation succeeds.
    next_selector = static_cast<word>(next_selector + 8);
    blocks[*selector] = Block{candidate, paragraphs};
    // New blocks are zero-filled.
    std::memset(conventional_memory(static_cast<dword>(candidate) << 4), 0, static_cast<std::size_t>(paragraphs) << 4);
    return true;
}

// Returns true only for a selector that is currently allocated.
bool dpmi_free_dos_memory(word selector) { return blocks.erase(selector) == 1; }

byte* dpmi_selector_base(word selector) {
    auto it = blocks.find(selector);
    return it == blocks.end() ? nullptr : conventional_memory(static_cast<dword>(it->second.segment) << 4);
}

word dpmi_simulate_real_mode_interrupt(byte interrupt_number, word /*stack_words*/, RMREGS* regs) {
    // Only INT 10h is served. For any other interrupt the record is left untouched and 0x0300 is
    // returned.
    if (interrupt_number != 0x10) return 0x0300;
    const word ax = static_cast<word>(regs->eax);
    // Keeps the high half of EAX and sets AX to 004Fh on success or 014Fh on failure.
    auto done = [&](bool ok) { regs->eax = (regs->eax & 0xFFFF0000u) | (ok ? 0x004Fu : 0x014Fu); };
    switch (ax) {
    case 0x4F01: {
        // ES:DI as a real-mode address: ES x 16 plus DI.
        byte* block = conventional_memory((static_cast<dword>(regs->es) << 4) + (regs->edi & 0xFFFF));
        done(block && vga_vesa_mode_info(static_cast<word>(regs->ecx), block));
        break;
    }
    case 0x4F02: {
        const bool ok = vga_vesa_set_mode(static_cast<word>(regs->ebx));
        if (ok) text_screen_active = false;
        done(ok);
        break;
    }
    case 0x4F05:
        // The window moves only when BH is 0. BL is not looked at, and every BH value reports
        // success.
        if (((regs->ebx >> 8) & 0xFF) == 0) vga_vesa_set_window(static_cast<word>(regs->edx));
        done(true);
        break;
    case 0x4F14:  // the card's own extension: BL = bytes of a direct-colour pixel (3 or 4)
        if ((regs->ebx & 0xFF) == 3 || (regs->ebx & 0xFF) == 4) {
            vga_set_direct_colour_bytes(static_cast<int>(regs->ebx & 0xFF));
            done(true);
        } else {
            done(false);
        }
        break;
    default: break;  // no such VESA function: the record comes back unchanged
    }
    return 0x0300;  // DPMI left AX alone: call carried out
}

void notice_scene_started(int number, const char* position) {
    // The notice is dropped when no host is set.
    if (Host* host = machine_host()) host->scene_started(number, position);
}

[[noreturn]] void dos_exit(int status) {
    std::fflush(stdout);
    // Flushing standard output first keeps mirrored text ahead of any error line. The exception
    // unwinds to run_once, which reads its status.
    throw ProgramExit{status};
}
