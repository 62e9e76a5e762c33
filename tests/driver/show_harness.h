// Runs parts of the show in-process on the headless host: a scene or the
// whole show, with keys pressed at given retraces, watching every frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/types.h"

struct ShowHarness {
    explicit ShowHarness(sdword mode);
    ~ShowHarness();

    // Keys pressed at retraces counted from the start of run().
    std::vector<ScheduledKey> keys;
    // Called at every frame the monitor shows while the part runs, with its
    // retrace counted from the start of run().
    std::function<void(const std::uint8_t* rgb, std::uint64_t retrace)> on_frame;
    // Which of those frames on_frame is to see (all when unset); the monitor
    // scans out only these.
    std::function<bool(std::uint64_t retrace)> frame_wanted;
    // Called at every scene start, with the song position read by then.
    std::function<void(int scene, sdword position, std::uint64_t retrace)> on_scene;

    // Runs `part` with the machine reset, memory allocated, the data file of
    // the build and (unless `whole_show`) the video mode set; the whole show
    // starts with the show's state reset too. Returns the exit
    // status, or -1 when `part` returned.
    int run(const std::function<void()>& part, bool whole_show = false);

    // Retraces since the start of run().
    std::uint64_t retraces() const;

    sdword mode;
    std::uint64_t start = 0;
    bool part_done = false;
};

// The cells of the text screen (80 x 25, character and attribute).
std::vector<byte> text_screen();
// Whether the monitor shows the end screen: its 19 rows in text memory and
// each full block drawn as a solid 8 x 16 cell of its attribute's colour.
bool shows_end_screen(std::uint64_t retrace, std::string* why);
