// Fuzz target: the archive loader's walk from the end of a data file.
//
// Input: byte 0 picks the file number (-2 to 23, so numbers outside the
// directory come up too), byte 1 the buffer's capacity (64 KiB shifted right
// by 0 to 15), the rest is the data file. The loader either fills at most
// `capacity` bytes of the buffer and returns the length, or ends with a message.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "driver/loader.h"
#include "fuzz/fuzz_common.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_stdout();
    machine_reset();
    path = fuzz_scratch_path("archive.exe");
    std::atexit([] { unlink(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int number = data[0] % 26 - 2;
    const dword capacity = 65536u >> (data[1] & 15);
    if (!fuzz_write_file(path, data + 2, size - 2)) std::abort();
    set_data_file_path(path.c_str());
    // Exactly `capacity` bytes, so that a write past it is caught.
    const std::unique_ptr<byte[]> buffer(new byte[capacity]);
    try {
        const dword length = loader(number, buffer.get(), capacity);
        if (length > capacity || length > size - 2) std::abort();
    } catch (const ProgramExit& e) {
        if (e.status != 1) std::abort();
    }
    return 0;
}
