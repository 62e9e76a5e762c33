/*
 * Gathers in one process-wide set the paths that note_input reports, sorted and each held once,
 * and writes them out as a make rule in which the target depends on each of them.
 */
#include "content/inputs.h"

#include <fstream>

namespace {
std::set<std::string>& inputs() {
    static std::set<std::string> read;
    return read;
}

// Make's escapes for a file name in a rule.
std::string escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}
}  // namespace

void note_input(const std::string& path) { inputs().insert(path); }

const std::set<std::string>& inputs_read() { return inputs(); }

bool write_depfile(const std::string& path, const std::string& target) {
    std::ofstream f(path);
    f << escaped(target) << ':';
    for (const std::string& input : inputs()) f << " \\\n  " << escaped(input);
    f << '\n';
    // False when the file could not be opened or any write into it failed.
    return static_cast<bool>(f);
}
