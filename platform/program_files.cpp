/*
 * Finds a file belonging with the program by a case-blind name match in three places, tried in
 * order: the current directory, the executable's own directory read from /proc/self/exe, and
 * ../share/vorn beside it. The first match wins. The same list of places, with the current
 * directory made absolute, goes into the message printed when the data file is missing.
 */
#include "platform/program_files.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>
#include <cstdio>

namespace {

std::string directory_of_program() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink does not terminate the buffer, so the string is built from its length n; on failure
    // the search uses "." instead.
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string find_in(const std::string& dir, const char* name) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            // When several case variants exist, readdir's order decides which one is found.
            if (strcasecmp(e->d_name, name) == 0) {
                found = dir + "/" + e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

std::vector<std::string> search_places() {
    const std::string program = directory_of_program();
    return {".", program, program + "/../share/vorn"};  // the last where an installed program has its files
}

}  // namespace

std::string find_program_file(const char* name) {
    std::string found;
    for (const std::string& place : search_places())
        if (found.empty()) found = find_in(place, name);
    return found;
}

std::vector<std::string> program_file_places() {
    std::vector<std::string> places = search_places();
    char buf[4096];
    // Only "." is replaced by the absolute current directory; if getcwd fails it stays ".".
    if (getcwd(buf, sizeof buf)) places[0] = buf;
    return places;
}

bool program_file_readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

void say_data_file_missing(const std::string& named) {
#ifndef __EMSCRIPTEN__
    const char* const how =
        "make it with 'cmake --build build --target data' (scripts/play.sh does) or name one with --data FILE";
    if (!named.empty()) {
        std::fprintf(stderr, "vorn: no data file: cannot read %s (from --data); %s\n", named.c_str(), how);
        return;
    }
    std::string places;
    // The places are joined with ", " between them.
    for (const std::string& place : program_file_places()) places += (places.empty() ? "" : ", ") + place;
    std::fprintf(stderr, "vorn: no data file: looked for VORN.EXE (any case) in %s; %s\n", places.c_str(), how);
#else
    (void)named;
#endif
}
