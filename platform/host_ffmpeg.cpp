/*
 * Runs ffmpeg as a child over three pipes: pictures into its standard input, sound into its
 * descriptor 3, and its standard error read back by a thread into a bounded buffer. Writes are
 * non-blocking and queued per pipe, and each write of one kind also drains the other queue, so a
 * pipe ffmpeg is not reading yet cannot block the other. Only write_picture waits, when its queue
 * passes MAX_QUEUED_PICTURES, polling both pipes with a stall timeout that kills the child. finish
 * drains and closes the picture pipe and then the sound pipe, reaps the process, joins the reader
 * and builds an error from the exit status and ffmpeg's last line.
 */
#include "platform/host_ffmpeg.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The last non-empty line of `text`.
std::string last_line(const std::string& text) {
    // Trailing blanks and line breaks are skipped first: for "a\nerror x\n\n", end lands on 'x'
    // and start on the '\n' before it, giving "error x".
    std::size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) return "";
    const std::size_t start = text.find_last_of("\r\n", end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

}  // namespace

FfmpegProcess::~FfmpegProcess() {
    // pid_ is positive only between a successful start and finish; finishing here reaps the child
    // and joins the reader before the thread object is destroyed.
    if (pid_ > 0) {
        std::string ignored;
        finish(&ignored);
    }
}

bool FfmpegProcess::start(const std::string& program, const std::vector<std::string>& args, std::string* error) {
    // A write to a pipe whose reader has gone must come back as EPIPE, not
    // end this program.
    signal(SIGPIPE, SIG_IGN);
    int picture[2], sound[2], messages[2];
    if (pipe2(picture, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + strerror(errno);
        return false;
    }
    if (pipe2(sound, O_CLOEXEC) != 0 || pipe2(messages, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + strerror(errno);
        close(picture[0]);
        close(picture[1]);
        return false;
    }
    // The child gets the read ends as 0 and 3 and the messages' write end as
    // 2; everything else is closed on exec. SIGPIPE is back to its default there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, picture[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sound[0], 3);
    posix_spawn_file_actions_adddup2(&actions, messages[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number rather than setting errno, which is why failure itself
    // goes to strerror.
    const int failure = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's copies of the child's ends are closed whatever the outcome, so the message pipe
    // reaches end-of-file once ffmpeg exits and writes into a pipe ffmpeg has closed fail with
    // EPIPE.
    close(picture[0]);
    close(sound[0]);
    close(messages[1]);
    if (failure != 0) {
        close(picture[1]);
        close(sound[1]);
        close(messages[0]);
        if (failure == ENOENT)
            *error = "--video needs " + program + ", which is not installed (on Debian: apt-get install ffmpeg)";
        else
            *error = "cannot start " + program + ": " + strerror(failure);
        return false;
    }
    pid_ = pid;
    picture_.fd = picture[1];
    sound_.fd = sound[1];
    // Non-blocking writes let send stop at EAGAIN with part of a chunk still queued instead of
    // stalling on one pipe.
    fcntl(picture_.fd, F_SETFL, O_NONBLOCK);
    fcntl(sound_.fd, F_SETFL, O_NONBLOCK);
    message_fd_ = messages[0];
    // The reader drains stderr the whole time, so ffmpeg never blocks on a full stderr pipe while
    // this side waits for it to read.
    reader_ = std::thread(&FfmpegProcess::read_messages, this);
    return true;
}

void FfmpegProcess::read_messages() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(message_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(messages_mutex_);
        messages_.append(buffer, static_cast<std::size_t>(n));
        // Past 16384 bytes only the last 8192 are kept, enough for the final line finish reports.
        if (messages_.size() > 16384) messages_.erase(0, messages_.size() - 8192);
    }
}

bool FfmpegProcess::Outgoing::push(const void* data, std::size_t bytes) {
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    chunks.emplace_back(p, p + bytes);
    return send();
}

bool FfmpegProcess::Outgoing::send() {
    while (!chunks.empty()) {
        const std::vector<char>& c = chunks.front();
        const ssize_t n = write(fd, c.data() + sent, c.size() - sent);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN;  // full for now; EPIPE: ffmpeg has gone
        }
        sent += static_cast<std::size_t>(n);
        if (sent == c.size()) {
            chunks.pop_front();
            sent = 0;
        }
    }
    return true;
}

bool FfmpegProcess::wait_and_send() {
    for (;;) {
        // poll ignores a descriptor of -1, so only pipes with something queued are waited on.
        pollfd fds[2] = {{picture_.chunks.empty() ? -1 : picture_.fd, POLLOUT, 0},
                         {sound_.chunks.empty() ? -1 : sound_.fd, POLLOUT, 0}};
        const int ready = poll(fds, 2, STALL_SECONDS * 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) {  // ffmpeg is alive but reads nothing: end it
            stalled_ = true;
            kill(pid_, SIGKILL);
            return false;
        }
        if (fds[0].revents && !picture_.send()) return false;
        if (fds[1].revents && !sound_.send()) return false;
        return true;
    }
}

bool FfmpegProcess::write_picture(const void* data, std::size_t bytes) {
    // The sound queue drains here as well, so a long run of pictures cannot starve the sound
    // ffmpeg may be waiting for.
    if (!picture_.push(data, bytes) || !sound_.send()) return false;
    while (picture_.chunks.size() > MAX_QUEUED_PICTURES)
        if (!wait_and_send()) return false;
    return true;
}

bool FfmpegProcess::write_sound(const void* data, std::size_t bytes) {
    return sound_.push(data, bytes) && picture_.send();
}

bool FfmpegProcess::finish(std::string* error) {
    if (pid_ <= 0) return true;
    // The rest of the picture, its end, the rest of the sound, its end:
    // ffmpeg finishes the file and exits.
    while (!picture_.chunks.empty())
        if (!wait_and_send()) break;
    close_fd(picture_.fd);
    picture_.chunks.clear();
    while (!sound_.chunks.empty())
        if (!wait_and_send()) break;
    close_fd(sound_.fd);
    sound_.chunks.clear();
    int status = 0;
    // waitpid is retried only on EINTR; clearing pid_ afterwards keeps the destructor from
    // finishing a second time.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    close_fd(message_fd_);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::string said;
    {
        std::lock_guard<std::mutex> lock(messages_mutex_);
        said = last_line(messages_);
    }
    // A stall is checked first because it ends in SIGKILL, which would otherwise read as an
    // ordinary signal.
    if (stalled_)
        *error = "ffmpeg read nothing for " + std::to_string(STALL_SECONDS) + " seconds and was ended";
    else if (WIFSIGNALED(status))
        *error =
            "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else
        *error = "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    if (!said.empty()) *error += ": " + said;
    return false;
}
