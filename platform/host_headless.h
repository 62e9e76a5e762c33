// The headless host: a virtual clock that moves only while the show waits,
// keys pressed at given retraces, and optional recording of every frame
// (PNG) and the sound (WAV), or a video of both through ffmpeg.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_png_frames.h"
#include "platform/host_video.h"
#include "platform/options.h"
#include "platform/sound.h"  // retrace_sample
#include "platform/wav.h"

class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(const Options& options);
    ~HeadlessHost() override;

    // Opens the recording and the video: 0, or the exit status with a message
    // (2 for a folder that holds an older recording).
    int start(std::string* error);
    // One last retrace (the final screen) and the sound to its end; closes
    // the files and waits for ffmpeg.
    bool finish(std::string* error);

    void wait_for_retrace(std::uint64_t number) override;
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override;
    // The picture is scanned out only for the recording or for on_frame (and
    // then only the retraces frame_wanted accepts, when it is set).
    bool wants_picture(std::uint64_t number) const override;
    // Not without --record, --video or on_frame (set before the show runs).
    // A run with --scene that records wants them from the start: motion
    // blur carries the frames before the scene into its first one.
    bool wants_pictures() const override;
    void poll_input() override;
    bool input_possible() const override;
    void scene_started(int number, const char* position) override;

    // Called with every frame shown (for the contact sheet).
    std::function<void(const std::uint8_t*, std::uint64_t)> on_frame;
    // Which retraces on_frame is to see (all when unset).
    std::function<bool(std::uint64_t)> frame_wanted;
    // Called at every scene start.
    std::function<void(int, std::uint64_t)> on_scene;
    // The song position now, for the progress line.
    std::function<std::string()> position_probe;

    std::uint64_t frames_written() const { return frames_written_; }

  private:
    int open_recording(std::string* error);
    // ffmpeg has gone: remembers why and ends the show.
    [[noreturn]] void video_failed();
    void progress(bool final_line);
    // Running up to the scene of --scene, unseen and unheard.
    bool skipping() const { return options_.scene > 0 && !reached_scene_; }

    Options options_;
    std::size_t next_key_ = 0;
    WavWriter wav_;
    std::unique_ptr<PngFrameWriter> frames_;
    std::unique_ptr<VideoWriter> video_;
    bool progress_ = false;
    bool write_failed_ = false;
    std::string video_error_;
    std::uint64_t frames_written_ = 0;
    bool reached_scene_ = false;
    std::uint64_t first_shown_ = 0;        // retrace of the first frame after the --scene jump
    std::uint64_t expected_retraces_ = 0;  // for the progress line
    std::chrono::steady_clock::time_point started_;
    int scene_ = 0;
    std::string position_;
    std::vector<std::int16_t> audio_;
};
