// song-dump [DIR]: writes DIR/song1.s3m and DIR/song2.s3m (default: the current
// directory) and prints what went into them, for listening in other players.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "content/songs.h"

// DIR defaults to "." and each path is DIR plus "/songN.s3m", so DIR has to be an existing
// directory: the stream does not create it.
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    try {
        for (int n = 1; n <= 2; ++n) {
            const song::Compiled c = song::compile_song(n);
            const std::vector<std::uint8_t> bytes = s3mfile::write(c.module);
            const std::string path = dir + "/song" + std::to_string(n) + ".s3m";
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // The one check covers both cases: a stream that failed to open stays failed and its
            // write does nothing, so `!f` is true either way.
            if (!f) {
                std::fprintf(stderr, "song-dump: cannot write %s\n", path.c_str());
                return 1;
            }
            std::size_t samples = 0;
            // The sample total is the sum of every instrument's data size.
            for (const auto& in : c.module.instruments) samples += in.data.size();
            std::printf("%s: %zu bytes, %zu orders, %zu patterns, %zu instruments, %zu bytes of samples\n",
                        path.c_str(), bytes.size(), c.module.orders.size(), c.module.patterns.size(),
                        c.module.instruments.size(), samples);
            for (std::size_t i = 0; i < c.module.instruments.size(); ++i) {
                const auto& in = c.module.instruments[i];
                std::printf("  %2zu %-12s %6zu bytes c2spd %5u vol %2d%s\n", i + 1, in.name.c_str(), in.data.size(),
                            in.c2spd, in.volume, in.looped ? " looped" : "");
            }
            for (const std::string& w : c.warnings) std::printf("  warning: %s\n", w.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "song-dump: %s\n", e.what());
        return 1;
    }
    return 0;
}
