/*
 * Writes a 16-bit stereo PCM WAV file as sound arrives. open writes a header with zero lengths,
 * write appends interleaved frames and counts them, and close seeks back to rewrite the header
 * with the real sizes. Because of that, the sizes in the file are right only after close, which
 * the destructor also calls.
 */
#include "platform/wav.h"

#include <bit>

namespace {

constexpr std::size_t WRITE_BUFFER_BYTES = 1u << 18;

void put16(std::FILE* f, std::uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

void header(std::FILE* f, int rate, std::uint32_t frames) {
    // Each frame is two channels of two bytes, so data is frames * 4: 44100 frames give 176400
    // bytes.
    const std::uint32_t data = frames * 4;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after its own field: the 36 header bytes that follow plus
    // the data, 176436 in the example above.
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 2);
    put32(f, static_cast<std::uint32_t>(rate));
    // Bytes per second is rate * 4, matching the block align of 4 written next.
    put32(f, static_cast<std::uint32_t>(rate) * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
}

}  // namespace

bool WavWriter::open(const std::string& path, int rate) {
    // Closing first finalises any file already open, so reopening never leaves a previous file
    // with zero sizes.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // Written in large pieces: a minute of sound is 11 MB.
    buffer_.resize(WRITE_BUFFER_BYTES);
    // setvbuf must come before any other I/O on the stream, and buffer_ has to outlive it, which
    // is why it is a member kept until close.
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    rate_ = rate;
    frames_ = 0;
    header(file_, rate_, 0);
    return true;
}

void WavWriter::write(const std::int16_t* frames, int count) {
    if (!file_ || count <= 0) return;
    const std::size_t samples = 2 * static_cast<std::size_t>(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::fwrite(frames, sizeof *frames, samples, file_);  // already the file's byte order
    } else {
        for (std::size_t i = 0; i < samples; ++i) put16(file_, static_cast<std::uint16_t>(frames[i]));
    }
    frames_ += static_cast<std::uint32_t>(count);
}

bool WavWriter::close() {
    if (!file_) return true;
    std::fseek(file_, 0, SEEK_SET);
    header(file_, rate_, frames_);
    const bool ok = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}
