// A 16-bit stereo WAV file written as the sound is produced.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class WavWriter {
  public:
    bool open(const std::string& path, int rate);
    void write(const std::int16_t* frames, int count);
    bool close();  // fills in the sizes
    ~WavWriter() { close(); }

  private:
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;  // the file's buffer, kept until it is closed
    std::uint32_t frames_ = 0;
    int rate_ = 0;
};
