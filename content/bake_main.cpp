// vorn-bake OUTDIR: writes OUTDIR/VORN.EXE (and the songs as .s3m files).
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "content/packer.h"

namespace {

// The file is opened in binary so no bytes are translated. The stream state after the write
// reports a failure to open or to write.
bool write_file(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output directory, is accepted; anything else exits with code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorn-bake OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Any exception from packing or song making is printed with its message and ends with exit
    // code 1.
    try {
        PackReport report;
        // The report collects the entries left as zeros; they are listed only after every file has
        // been written.
        const Bytes exe = pack_data_file(&report);
        if (!write_file(dir + "/VORN.EXE", exe)) {
            std::fprintf(stderr, "vorn-bake: cannot write %s/VORN.EXE\n", dir.c_str());
            return 1;
        }
        for (int song = 1; song <= 2; ++song) {
            // A song whose maker is nullptr is skipped without an error.
            if (SongMaker make = song_maker(song)) {
                const std::string name = dir + "/song" + std::to_string(song) + ".s3m";
                if (!write_file(name, make())) {
                    std::fprintf(stderr, "vorn-bake: cannot write %s\n", name.c_str());
                    return 1;
                }
            }
        }
        std::printf("vorn-bake: wrote %s/VORN.EXE (%zu bytes)\n", dir.c_str(), exe.size());
        for (const std::string& r : report.reserved)
            std::printf("vorn-bake: %s not generated yet, reserved as zeros\n", r.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn-bake: %s\n", e.what());
        return 1;
    }
    return 0;
}
