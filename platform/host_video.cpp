/*
 * Builds ffmpeg's command line for the video and feeds it through an FfmpegProcess. Raw RGB frames
 * go through the picture pipe and 16-bit stereo samples through the sound pipe. start launches
 * ffmpeg, add_frame and add_sound pass on each picture and its sound, and finish ends the input
 * and waits for the file.
 */
#include "platform/host_video.h"

#include "platform/clock.h"

std::string video_scale_filter(int width, int height) {
    // k is the smallest whole factor that reaches the target height. For 960, k = 3 gives 1920 x
    // 1200, then bilinear down to 1280 x 960. For 720, k = 2 gives 1280 x 800, then down to 960 x
    // 720.
    const int k = (height + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT;
    return "scale=" + std::to_string(SCREEN_WIDTH * k) + ":" + std::to_string(SCREEN_HEIGHT * k) +
           ":flags=neighbor,scale=" + std::to_string(width) + ":" + std::to_string(height) +
           ":flags=bilinear,format=rgb24,setsar=1";
}

std::vector<std::string> video_ffmpeg_args(const Options& options, int rate) {
    const std::string kind = video_kind(options.video_file);
    std::vector<std::string> a = {
        "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        // Both inputs are described in full: ffmpeg need not read ahead to
        // find out what they hold.
        // The picture: every retrace, 70.086 a second.
        "-probesize", "32", "-analyzeduration", "0", "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
        std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT), "-framerate", "35043/500", "-i", "pipe:0",
        // The sound, sample-exact with the frames.
        "-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar", std::to_string(rate), "-ac", "2", "-i",
        "pipe:3", "-map", "0:v", "-map", "1:a", "-vf", video_scale_filter(options.video_width, options.video_height)};
    // The extension picks the codecs. The lossless choice keeps RGB planes (gbrp) with no chroma
    // subsampling, so the pixels come back exact.
    if (kind == "webm") {
        a.insert(a.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf",
                           "30", "-b:v", "0", "-pix_fmt", "yuv420p", "-c:a", "libopus", "-b:a", "160k"});
    } else if (options.lossless) {
        a.insert(a.end(), {"-c:v", "ffv1", "-level", "3", "-slices", "4", "-pix_fmt", "gbrp", "-c:a", "flac"});
    } else {
        a.insert(a.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p", "-c:a", "aac",
                           "-b:a", "192k"});
        // faststart moves the mp4 index to the front of the file once encoding ends.
        if (kind == "mp4") a.insert(a.end(), {"-movflags", "+faststart"});
    }
    // "file:" keeps a name such as "-x.mp4" or "pipe:1.mp4" a plain file name.
    a.push_back("file:" + options.video_file);
    return a;
}

bool VideoWriter::start(const Options& options, int rate, std::string* error) {
    return ffmpeg_.start("ffmpeg", video_ffmpeg_args(options, rate), error);
}

bool VideoWriter::add_frame(const std::uint8_t* rgb) {
    // One frame is 640*400*3 = 768000 bytes, matching the rawvideo rgb24 size declared in the
    // arguments.
    return ffmpeg_.write_picture(rgb, static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
}

bool VideoWriter::add_sound(const std::int16_t* frames, int count) {
    // count is in stereo frames: two 16-bit samples, which is 4 bytes a frame.
    return ffmpeg_.write_sound(frames, static_cast<std::size_t>(count) * 4);
}

bool VideoWriter::finish(std::string* error) { return ffmpeg_.finish(error); }
