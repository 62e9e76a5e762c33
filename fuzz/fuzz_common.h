// Shared by the fuzz targets: the show's console output goes nowhere (it is
// mirrored to standard output and would only slow the runs down), and a
// scratch file for targets that read through the machine's file services.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline void fuzz_quiet_stdout() {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

// A file of this process's own in the temporary directory (/dev/shm when
// there is one: no disk writes).
inline std::string fuzz_scratch_path(const char* name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/vorn-fuzz-" + std::to_string(getpid()) + "-" + name;
}

// Replaces the contents of `path` with `bytes`; false when it cannot.
inline bool fuzz_write_file(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == size;
}
