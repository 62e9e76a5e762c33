// What the virtual PC needs from the program around it: a clock to wait on,
// somewhere to show the monitor's picture, and the keyboard.
#pragma once
#include <cstdint>

struct Host {
    virtual ~Host() = default;
    // Blocks until retrace `number` (0, 1, 2, ...) is due; the timer and the
    // sound have been run up to that instant when it returns.
    virtual void wait_for_retrace(std::uint64_t number) = 0;
    // The monitor's picture at retrace `number`: 640 x 400 RGB.
    virtual void show_frame(const std::uint8_t* rgb, std::uint64_t number) = 0;
    // Whether anyone looks at the picture of retrace `number`. When not, the
    // monitor does not scan it out and show_frame is not called for it.
    virtual bool wants_picture(std::uint64_t /*number*/) const { return true; }
    // Whether any picture of the run is ever to be looked at. When not (and
    // it never changes back), the show need not present its frames at all.
    virtual bool wants_pictures() const { return true; }
    // Moves keys that have arrived into the keyboard buffer.
    virtual void poll_input() {}
    // Whether a key can still arrive while the show waits for one.
    virtual bool input_possible() const { return true; }
    // The viewer closed the window: the program is to end.
    virtual bool closed() const { return false; }
    // A scene of the show has begun (for progress, trace and contact sheet).
    virtual void scene_started(int /*number*/, const char* /*position*/) {}
};

// Thrown by dos_exit: ends the show and carries the exit status to the host.
struct ProgramExit {
    int status;
};
