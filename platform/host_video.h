// A video file made by ffmpeg from the show's frames and sound: the
// container and codecs follow the file's extension.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_ffmpeg.h"
#include "platform/options.h"

// ffmpeg's filter that brings a 640 x 400 frame to width x height (4:3):
// each row and column repeated a whole number of times (sharp), then scaled
// smoothly to the exact size, as the window does; square pixels.
std::string video_scale_filter(int width, int height);

// ffmpeg's arguments (without the program's name) for the options' video:
// raw RGB frames on standard input, 16-bit stereo at `rate` on descriptor 3.
std::vector<std::string> video_ffmpeg_args(const Options& options, int rate);

class VideoWriter {
  public:
    // Starts ffmpeg (looked up on PATH).
    bool start(const Options& options, int rate, std::string* error);
    bool add_frame(const std::uint8_t* rgb);
    bool add_sound(const std::int16_t* frames, int count);
    // Ends the input and waits for ffmpeg to write the file.
    bool finish(std::string* error);

  private:
    FfmpegProcess ffmpeg_;
};
