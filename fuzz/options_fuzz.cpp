// Fuzz target: the command line and the --keys list.
//
// Input: the arguments, separated by NUL bytes. The parser either fills the
// options or returns an error message; the keys it accepts are known keys in
// the order of their retraces, and usage_text always works.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"vorn"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Options options;
    std::string error;
    if (parse_options(static_cast<int>(args.size()), argv.data(), &options, &error)) {
        if (!error.empty()) std::abort();
        for (std::size_t i = 0; i < options.keys.size(); ++i) {
            if (options.keys[i].key == 0) std::abort();
            if (i > 0 && options.keys[i].retrace < options.keys[i - 1].retrace) std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    if (usage_text("vorn").empty()) std::abort();
    return 0;
}
