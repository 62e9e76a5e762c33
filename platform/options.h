// The command line of the show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/types.h"

struct ScheduledKey {
    std::uint64_t retrace;
    word key;
};

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool trace = false;
    bool help = false;
    bool version = false;
    int mode = -1;          // answer of the mode menu, -1: ask the viewer
    long long frames = -1;  // Esc at this retrace, -1: never
    std::string record_dir;
    bool overwrite = false;  // --record into a folder that holds an old recording
    std::string video_file;  // headless into a video file through ffmpeg
    int video_width = 960;   // --video-size
    int video_height = 720;
    bool lossless = false;  // .mkv as FFV1 + FLAC
    std::string data_file;
    std::string contact_sheet;
    std::vector<ScheduledKey> keys;  // in the order they are pressed
    int scene = 0;                   // start at this scene (1..29), 0: from the start
    std::string scale = "sharp";     // the window's scaling: sharp, integer or smooth
    int volume = 100;                // the window's sound volume, 0..100
};

constexpr int SHOW_SCENES = 29;

// Parses argv; on error returns false with a message for the user.
bool parse_options(int argc, char** argv, Options* options, std::string* error);
std::string usage_text(const char* program);
// "mp4", "mkv" or "webm" from a video file's name (any case); "" for others.
std::string video_kind(const std::string& path);
// Parses a key name ("esc", "enter", "up", "down", "left", "right", "space",
// "f1".."f10", or a single character). Returns 0 for an unknown name.
word key_by_name(const std::string& name);
