// Fuzz target: the object loader's checks, then a frame of the engine drawn
// from what it accepted.
//
// Input: byte 0 picks the divisor of the vertex coordinates (3 as load_VCT,
// 12 as load_VCT2), the rest is the object file. A file is either refused
// with a reason, leaving the stores as they were, or drawn without reading
// or writing outside the engine's tables, stores and frame buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "vector/vct_load.h"
#include "vector/vect_sys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_stdout();
    init_sinvalues();
    initasmvariables();
    lightsize = 16;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size - 1 > VCT_BUFFER_SIZE) return 0;
    const sdword divisor = (data[0] & 1) ? 12 : 3;
    // A copy of exactly the file's bytes, so that a read past it is caught.
    std::vector<byte> file(data + 1, data + size);
    if (install_VCT(file.data(), static_cast<dword>(file.size()), divisor)) return 0;
    draw_vector_frame();
    return 0;
}
