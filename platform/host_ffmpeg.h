// ffmpeg as a child process: the picture goes to its standard input, the
// sound to its descriptor 3, and what it says on standard error is kept for
// the message when it fails. It is started from an argument vector, never
// through a shell.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FfmpegProcess {
  public:
    FfmpegProcess() = default;
    ~FfmpegProcess();
    FfmpegProcess(const FfmpegProcess&) = delete;
    FfmpegProcess& operator=(const FfmpegProcess&) = delete;

    // Starts `program` (looked up on PATH) with `args` (without the program's
    // name). False with a one-line message when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args, std::string* error);
    // Both are queued and go out whenever ffmpeg reads them, so that neither
    // pipe can hold up the other (ffmpeg reads each in its own rhythm). Waits
    // while more than MAX_QUEUED_PICTURES pictures are queued. False when
    // ffmpeg has gone, or has read nothing for STALL_SECONDS (it is then
    // ended): finish says why.
    bool write_picture(const void* data, std::size_t bytes);
    bool write_sound(const void* data, std::size_t bytes);
    static constexpr std::size_t MAX_QUEUED_PICTURES = 64;
    static constexpr int STALL_SECONDS = 120;
    // Sends what is queued, closes both pipes and waits for the process.
    // False with a message (ffmpeg's own last line, or how it ended) unless
    // it exited with 0.
    bool finish(std::string* error);

  private:
    // Bytes on their way into one pipe.
    struct Outgoing {
        int fd = -1;
        std::deque<std::vector<char>> chunks;
        std::size_t sent = 0;  // of the first chunk
        bool push(const void* data, std::size_t bytes);
        bool send();  // as much as the pipe takes now; false when it is broken
    };
    // Until one of the pipes with something queued can take more, and has.
    bool wait_and_send();
    void read_messages();

    pid_t pid_ = -1;
    Outgoing picture_;
    Outgoing sound_;
    int message_fd_ = -1;
    bool stalled_ = false;
    std::thread reader_;
    std::mutex messages_mutex_;
    std::string messages_;
};
