// The web host: the show in a browser page (platform/web/). The picture goes
// to the page's canvas, keys come from the page, and the sound goes to Web
// Audio, whose playing position paces the sound timeline and so the timer,
// as the sound device does in the window. While the show waits for a
// retrace the page has the processor (the show's stack is put aside by
// emscripten's Asyncify).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host.h"

class WebHost : public Host {
  public:
    // The screen the show ended on stays, the machine running, until a key.
    void finish();

    void wait_for_retrace(std::uint64_t number) override;
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override;
    void poll_input() override;
    void scene_started(int number, const char* position) override;

  private:
    // Runs the sound timeline up to output frame `frame`.
    void render_to(std::uint64_t frame);
    // Gives the page the sound rendered since the last time, in one piece.
    void hand_over_sound();

    std::vector<std::int16_t> sound_;
    std::vector<std::uint32_t> rgba_;
    std::uint64_t next_ = 0;     // the first retrace of the timeline the show may get next
    std::uint64_t retrace_ = 0;  // the retrace of the timeline the show got last
    double busy_since_ = -1;     // when the last retrace was given (ms)
    double busy_ms_ = 0;         // the work since the one before, sleeps left out
};
