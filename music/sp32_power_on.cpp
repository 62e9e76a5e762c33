// The player as the program starts, for running the show again in one process.
#include <cstring>

#include "music/sp32.h"

void sp32_power_on() {
    SP_QUIET = 0;
    SP_GUSBASE = 0;
    SP_MODULE = nullptr;
    SP_MODULESIZE = 0;
    std::memset(SP_LASTNOTE, 0, sizeof SP_LASTNOTE);
    std::memset(SP_SAMPLEOFFSET, 0, sizeof SP_SAMPLEOFFSET);
    std::memset(SP_TONESPEED, 0, sizeof SP_TONESPEED);
    std::memset(SP_TONETARGET, 0, sizeof SP_TONETARGET);
    std::memset(SP_SLIDEMEMORY, 0, sizeof SP_SLIDEMEMORY);
    std::memset(SP_PORTAMEMORY, 0, sizeof SP_PORTAMEMORY);
    std::memset(SP_ARPEGGIOMEMORY, 0, sizeof SP_ARPEGGIOMEMORY);
    sp32_timer_reset();
    sp32_reset();
}
