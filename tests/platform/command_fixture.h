// Runs the built program and other commands in a scratch folder of the test's own.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace command_fixture {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // standard output (and error, when asked)
};

// Runs `command` through sh; the command is made by the test from its own paths.
inline Result run(const std::string& command) {
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    return r;
}

// A fresh folder, removed again at the end of the test.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// `text` as one word for sh (the test's own names hold no single quote).
inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string vorn() { return std::string(VORN_BUILD_DIR) + "/vorn --data " + VORN_BUILD_DIR + "/VORN.EXE"; }

}  // namespace command_fixture
