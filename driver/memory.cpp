// The memory plan: seven heap buffers taken at start-up, released at the end.
#include "driver/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "music/music_driver.h"
#include "music/sp32.h"
#include "platform/services.h"

namespace {
// 0 means no limit.
std::size_t heap_limit = 0;
std::size_t heap_in_use = 0;
// Maps each live block to its requested size, so show_free subtracts exactly what show_alloc
// added.
std::unordered_map<void*, std::size_t> heap_blocks;
}  // namespace

void* show_alloc(std::size_t bytes) {
    // With a limit of 1,000 and 900 in use, a 200-byte request fails before malloc is called.
    if (heap_limit && heap_in_use + bytes > heap_limit) return nullptr;
    // A zero-byte request still gets a distinct block but adds nothing to heap_in_use.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) return nullptr;
    heap_in_use += bytes;
    heap_blocks[p] = bytes;
    return p;
}

void show_free(void* block) {
    if (!block) return;
    auto it = heap_blocks.find(block);
    // Only blocks show_alloc recorded change the count.
    if (it != heap_blocks.end()) {
        heap_in_use -= it->second;
        heap_blocks.erase(it);
    }
    std::free(block);
}

void set_show_heap_limit(std::size_t bytes) { heap_limit = bytes; }
std::size_t show_heap_in_use() { return heap_in_use; }

void show_heap_reset() {
    // Every tracked block is freed, but the buffer pointers are left as they are.
    for (const auto& [block, bytes] : heap_blocks) std::free(block);
    heap_blocks.clear();
    heap_in_use = 0;
    heap_limit = 0;
}

namespace {
byte* take(dword bytes) {
    byte* p = static_cast<byte*>(show_alloc(bytes));
    // take never returns null: failure ends the program.
    if (!p) ExitProcess2();
    return p;
}
}  // namespace

void AllocateMem() {
    modplace = take(MODPLACE_SIZE);
    pic1 = take(PICTURE_SIZE);
    pic2 = take(PIC2_SIZE);
    pic3 = take(PICTURE_SIZE);
    pic4 = take(PICTURE_SIZE);
    pal1 = take(PALETTE_SIZE);
    pal2 = take(PALETTE_SIZE);
    // Room to spare for the loaders later on, or fail now rather than mid-show.
    void* memtestptr = show_alloc(700000);
    // Under a limit, this probe counts on top of the seven buffers just taken.
    if (!memtestptr) ExitProcess2();
    show_free(memtestptr);
    std::memset(modplace, 0, MODPLACE_SIZE);
    // Each picture buffer is cleared for PICTURE_SIZE bytes.
    for (byte* pic : {pic1, pic2, pic3, pic4}) std::memset(pic, 0, PICTURE_SIZE);
    std::memset(pal1, 0, PALETTE_SIZE);
    std::memset(pal2, 0, PALETTE_SIZE);
}

void DeAllocateMem() {
    // Nulling after each free makes a repeat call harmless, since show_free returns on null; this
    // also covers a failure partway through AllocateMem.
    for (byte** p : {&modplace, &pic1, &pic2, &pic3, &pic4, &pal1, &pal2}) {
        show_free(*p);
        *p = nullptr;
    }
}

void ExitProcess2() {
    con_printf("DEMO_INIT: NOT ENOUGH MEMORY!\n");
    SP_QUIET = 0;
    stopmusic();
    DeAllocateMem();
    con_printf("DEMO_DEINIT: RELEASING MEMORY\n");
    // The program ends with status 0 even on this failure path.
    dos_exit(0);
}
