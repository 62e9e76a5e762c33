// vector-preview OUTDIR [STEP] [DATAFILE]: plays scenes 26 and 27 on the
// virtual machine with the song position moved on one order every 538
// retraces (a 64-row pattern at speed 6, tempo 125), and writes every STEP-th
// frame the monitor shows (default 25) as OUTDIR/frame-NNNNNN.png, plus the
// maps of the two 3D objects as OUTDIR/map-*.png.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "content/object_textures.h"
#include "content/png_write.h"
#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "music/sp32.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {

// 64 rows at speed 6 are 384 ticks; at tempo 125 a tick lasts 2.5 / 125 s = 20 ms, so one pattern
// takes 7.68 s, which this count of retraces stands for.
constexpr std::uint64_t RETRACES_PER_ORDER = 538;

// Stands in for the display and the music: no song is played, so the order counter is moved on by
// retrace count, and only every step_-th frame is kept.
class PreviewHost : public Host {
  public:
    PreviewHost(std::string dir, std::uint64_t step) : dir_(std::move(dir)), step_(step) {}
    void wait_for_retrace(std::uint64_t number) override {
        // Retrace 0 is skipped, so the starting order lasts the first 538 retraces; the cast makes
        // the counter wrap from 255 to 0.
        if (number > 0 && number % RETRACES_PER_ORDER == 0) SP_ACTORDER = static_cast<byte>(SP_ACTORDER + 1);
    }
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override {
        // wants_picture makes the same test, so the two must change together; step_ is never 0
        // because main turns 0 into 1.
        if (number % step_ != 0) return;
        char name[64];
        // Six digits zero-padded, so the files sort by name up to frame 999999; larger numbers
        // just get more digits, and 64 bytes hold any 64-bit value.
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(number));
        // A frame that cannot be written is reported and the run goes on.
        if (!write_png(dir_ + name, rgb, 640, 400)) std::fprintf(stderr, "cannot write %s%s\n", dir_.c_str(), name);
    }
    bool wants_picture(std::uint64_t number) const override { return number % step_ == 0; }
    bool input_possible() const override { return false; }
    void scene_started(int number, const char* position) override {
        std::printf("scene %d retrace %llu %s\n", number, static_cast<unsigned long long>(retraces_passed()), position);
    }

  private:
    std::string dir_;
    std::uint64_t step_;
};

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: vector-preview OUTDIR [STEP] [DATAFILE]\n"
        "Plays the two 3D scenes (26 and 27) with the song position moved on one order\n"
        "every 538 retraces and writes every STEP-th frame (default 25) into OUTDIR as\n"
        "frame-NNNNNN.png, plus the maps of the two 3D objects as map-*.png. The objects\n"
        "are read from DATAFILE (default VORN.EXE in the current directory).\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    // strtoull gives 0 for text that is not a number; that 0 becomes 1 when the host is made, so
    // the modulo tests never divide by zero.
    const std::uint64_t step = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 25;
    set_data_file_path(argc > 3 ? argv[3] : "VORN.EXE");

    const struct {
        const char* name;
        Bytes (*make)();
    } maps[] = {{"swirl", make_swirl_texture},
                {"metal", make_metal_texture},
                {"flare", make_flare_glow},
                {"lentils", make_lentil_texture}};
    // The four maps are written before the machine runs; a failed write is not reported.
    for (const auto& map : maps) write_png_rgb(dir + "/map-" + map.name + ".png", 256, 256, map.make());

    PreviewHost host(dir, step ? step : 1);
    machine_reset();
    machine_set_host(&host);
    int status = 0;
    try {
        AllocateMem();
        // The linear frame buffer as the mode menu would find it, then mode 4.
        vesa_addy = 0;
        // vesa_addy is cleared first, so linearaddress holds whatever the mode 0x101 query leaves
        // there, or 0.
        vesa_get_mode_info(0x101);
        linearaddress = vesa_addy;
        videomode = 4;
        // The song position starts at order 30, row 1; only the host moves it afterwards, one
        // order at a time.
        SP_ACTORDER = 30;
        SP_ACTROW = 1;
        frame_begin();
        scene26();
        scene27();
        DeAllocateMem();
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vector-preview: %s\n", e.what());
        status = 2;
    }
    // The host is detached before it goes out of scope at the end of main.
    machine_set_host(nullptr);
    std::printf("retraces: %llu\n", static_cast<unsigned long long>(retraces_passed()));
    return status;
}
