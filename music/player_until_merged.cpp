// Minimal music routines until the player lands: the song does not play.
#include "music/music_driver.h"
#include "music/sp32.h"
#include "driver/demo.h"

std::atomic<byte> SP_ACTORDER{255};
std::atomic<byte> SP_ACTROW{64};
std::atomic<byte> SP_MASTERVOLUME{64};
std::atomic<byte> SP_QUIET{0};
word SP_GUSBASE = 0;

void getgusport() {}
void startmusic() {}
void startmusic2() {}
void stopmusic() {}
void updateinfo() {
    position = SP_ACTORDER;
    row = SP_ACTROW;
}
