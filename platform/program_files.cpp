#include "platform/program_files.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

namespace {

std::string directory_of_program() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string find_in(const std::string& dir, const char* name) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, name) == 0) {
                found = dir + "/" + e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

}  // namespace

std::string find_program_file(const char* name) {
    std::string found;
    for (const std::string& place : program_file_places())
        if (found.empty()) found = find_in(place, name);
    return found;
}

std::vector<std::string> program_file_places() {
    char buf[4096];
    const std::string program = directory_of_program();
    return {getcwd(buf, sizeof buf) ? std::string(buf) : std::string("."), program,
            program + "/../share/vorn"};  // where an installed program has its files
}

bool program_file_readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
