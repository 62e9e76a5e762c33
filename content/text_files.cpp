/*
 * Reads a file under content/text into lines after passing its path to note_input; a trailing
 * carriage return is dropped from each line, so CRLF and LF files read alike.
 */
#include "content/text_files.h"

#include <fstream>
#include <stdexcept>

#include "content/inputs.h"

std::vector<std::string> read_text_lines(const std::string& name) {
    const std::string path = std::string(VORN_CONTENT_DIR) + "/text/" + name;
    note_input(path);
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
