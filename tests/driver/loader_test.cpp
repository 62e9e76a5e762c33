// The archive loader: the directory walk from the end of the file, and data
// files that lie about themselves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/packer.h"
#include "driver/loader.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace {

// Writes the bytes to a file under the test temp directory and returns its path; writing the same
// name again replaces the earlier contents.
std::string temp_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Stores x in host byte order at `at`; v must already hold at + 4 bytes, which is why each call
// follows a resize.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) { std::memcpy(&v[at], &x, 4); }

// A small archive: junk in front, three files and the directory.
std::vector<std::uint8_t> small_archive() {
    // 100 junk bytes in front, so the loader has to find the archive from the file's end.
    std::vector<std::uint8_t> v(100, 0xAB);
    // Sizes 5, 0 and 7 give offsets 0, 5 and 5: the empty middle file shares its offset with the
    // third.
    const std::uint32_t sizes[3] = {5, 0, 7};
    std::uint32_t off = 0;
    std::vector<std::uint8_t> dir;
    for (int i = 0; i < 3; ++i) {
        // File i holds 16 × i + b, so file 0 is 0 to 4 and file 2 is 32 to 38.
        for (std::uint32_t b = 0; b < sizes[i]; ++b) v.push_back(static_cast<std::uint8_t>(16 * i + b));
    }
    for (int i = 0; i < 3; ++i) {
        dir.resize(dir.size() + 8);
        put32(dir, dir.size() - 8, off);
        put32(dir, dir.size() - 4, sizes[i]);
        off += sizes[i];
    }
    // The trailer gives the archive size (12 data bytes + 32 directory bytes = 44) and the
    // directory size (4 entries of 8 = 32); in the 144-byte file the archive then starts at 144 −
    // 44 = 100, just past the junk.
    dir.resize(dir.size() + 8);
    put32(dir, dir.size() - 8, off + 32);
    put32(dir, dir.size() - 4, 32);
    v.insert(v.end(), dir.begin(), dir.end());
    return v;
}

// Runs loader; returns the exit status, or -1 when it returned normally.
int load(const std::string& path, int file, byte* buffer, dword capacity, std::string* out) {
    set_data_file_path(path.c_str());
    ::testing::internal::CaptureStdout();
    int status = -1;
    // loader ends the program by throwing ProgramExit with its status; the catch turns that status
    // into a return value.
    try {
        loader(file, buffer, capacity);
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    *out = ::testing::internal::GetCapturedStdout();
    return status;
}

TEST(Loader, WalksTheDirectoryFromTheEnd) {
    machine_reset();
    const std::string path = temp_file("small.exe", small_archive());
    byte buf[16];
    std::memset(buf, 0xEE, sizeof buf);
    std::string out;
    EXPECT_EQ(load(path, 2, buf, sizeof buf, &out), -1);
    // File 2 is 7 bytes; byte 7 keeps its 0xEE, so only the file's length is written.
    for (int b = 0; b < 7; ++b) EXPECT_EQ(buf[b], 32 + b);
    EXPECT_EQ(buf[7], 0xEE);
    EXPECT_EQ(load(path, 0, buf, sizeof buf, &out), -1);
    // File 0 overwrites bytes 0 to 4 only; bytes 5 and 6 still hold 37 and 38 from file 2.
    EXPECT_EQ(buf[4], 4);
    EXPECT_EQ(buf[5], 32 + 5) << "the rest of the buffer keeps what it held";
}

TEST(Loader, DirectoryOfTheDataFile) {
    PackReport report;
    const Bytes exe = pack_data_file(&report);
    ASSERT_EQ(exe.size(), 3970096u);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &exe[at], 4);
        return v;
    };
    // The directory takes the last 184 bytes: 22 file entries and the trailer, 23 × 8.
    const std::size_t dir = exe.size() - 184;
    EXPECT_EQ(u32(dir), 0u);
    EXPECT_EQ(u32(dir + 4), 96000u);
    EXPECT_EQ(u32(dir + 8 * 21), 2349837u);
    EXPECT_EQ(u32(dir + 8 * 21 + 4), 221645u);
    // File 21 ends at 2,349,837 + 221,645 = 2,571,482; adding the 184 directory bytes gives the
    // archive size in the trailer.
    EXPECT_EQ(u32(exe.size() - 8), 2571666u);
    EXPECT_EQ(u32(exe.size() - 4), 184u);
    // Files lie back to back: each offset is the previous offset plus the previous length.
    for (int n = 1; n < 22; ++n) EXPECT_EQ(u32(dir + 8 * n), u32(dir + 8 * (n - 1)) + u32(dir + 8 * (n - 1) + 4)) << n;
}

TEST(Loader, MissingFile) {
    machine_reset();
    byte buf[4];
    std::string out;
    EXPECT_EQ(load(::testing::TempDir() + "no-such-file.exe", 0, buf, 4, &out), 1);
    EXPECT_EQ(out, "Overlay file not found, terminating...\n");
}

TEST(Loader, RefusesFilesThatPointOutsideThemselves) {
    machine_reset();
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&);
        int file;
        dword capacity;
    } cases[] = {
        {"too short", [](std::vector<std::uint8_t>& v) { v.resize(5); }, 0, 16},
        {"archive larger than the file", [](std::vector<std::uint8_t>& v) { put32(v, v.size() - 8, 100000); }, 0, 16},
        {"directory larger than the archive", [](std::vector<std::uint8_t>& v) { put32(v, v.size() - 4, 1000); }, 0,
         16},
        {"entry beyond the archive", [](std::vector<std::uint8_t>& v) { put32(v, v.size() - 32, 500); }, 0, 16},
        {"entry length beyond the archive", [](std::vector<std::uint8_t>& v) { put32(v, v.size() - 12, 0x7FFFFFFF); },
         2, 1u << 31},
        {"file number past the directory", [](std::vector<std::uint8_t>&) {}, 3, 16},
        {"file larger than the buffer", [](std::vector<std::uint8_t>&) {}, 2, 6},
    };
    // Each case damages a fresh copy: the trailer is at size − 8, file 0's offset at size − 32 and
    // file 2's length at size − 12; the huge capacity keeps the buffer check from refusing the
    // length case first, and file 3 is past the three files.
    for (const auto& c : cases) {
        auto bytes = small_archive();
        c.damage(bytes);
        const std::string path = temp_file("damaged.exe", bytes);
        byte buf[16];
        std::string out;
        EXPECT_EQ(load(path, c.file, buf, c.capacity, &out), 1) << c.name;
        EXPECT_NE(out.find("is damaged"), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find("terminating..."), std::string::npos) << c.name;
    }
}

// Only a regular file is read: a directory, a device or a FIFO is refused at
// once (a FIFO would otherwise wait for a writer, a device read without end).
TEST(Loader, RefusesWhatIsNotAFile) {
    machine_reset();
    const std::string dir = ::testing::TempDir() + "not-a-file";
    // Starts from an empty directory even if an earlier run left one behind.
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    const std::string fifo = dir + "/VORN.EXE";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer holds it open, so that a reader can open it without waiting.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // A directory, a FIFO and a character device, each refused with a message naming its path.
    for (const std::string& path : {dir, fifo, std::string("/dev/zero")}) {
        byte buf[16];
        std::string out;
        EXPECT_EQ(load(path, 0, buf, sizeof buf, &out), 1) << path;
        EXPECT_EQ(out, "Overlay file " + path + " cannot be opened (not a regular file), terminating...\n");
    }
    close(writer);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// An archive larger than 2 GiB (sparse, so it takes no room on disk): its
// files are found from the end of the file in full 64-bit positions.
TEST(Loader, ArchivePastTwoGiB) {
    machine_reset();
    // 0x90000000 is 2,415,919,104 bytes, so file 2 and the directory lie past the 2 GiB mark.
    const std::uint32_t sizes[3] = {5, 0x90000000u, 7};  // the middle file: 2.25 GiB of nothing
    const std::uint64_t junk = 100;
    std::vector<std::uint8_t> dir;
    std::uint32_t off = 0;
    for (std::uint32_t size : sizes) {
        dir.resize(dir.size() + 8);
        put32(dir, dir.size() - 8, off);
        put32(dir, dir.size() - 4, size);
        // The offsets 0, 5 and 0x90000005 and the total 0x9000000C still fit in 32 bits; only
        // positions within the file pass 2 GiB.
        off += size;
    }
    dir.resize(dir.size() + 8);
    put32(dir, dir.size() - 8, off + 32);
    put32(dir, dir.size() - 4, 32);
    const std::string path = ::testing::TempDir() + "huge.exe";
    // Only the three pwrite calls put data in the file; the gaps between them are holes that read
    // back as zeros.
    const int h = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(h, 0);
    const std::uint8_t first[5] = {1, 2, 3, 4, 5}, last[7] = {11, 12, 13, 14, 15, 16, 17};
    ASSERT_EQ(pwrite(h, first, 5, junk), 5);
    // junk is 64-bit, so the sum cannot wrap before the cast to off_t.
    ASSERT_EQ(pwrite(h, last, 7, static_cast<off_t>(junk + 5 + sizes[1])), 7);
    ASSERT_EQ(pwrite(h, dir.data(), dir.size(), static_cast<off_t>(junk + 12 + sizes[1])),
              static_cast<ssize_t>(dir.size()));
    close(h);
    byte buf[8];
    std::string out;
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(load(path, 0, buf, sizeof buf, &out), -1) << out;
    EXPECT_EQ(std::memcmp(buf, first, 5), 0);
    EXPECT_EQ(load(path, 2, buf, sizeof buf, &out), -1) << out;
    EXPECT_EQ(std::memcmp(buf, last, 7), 0);
    // The middle file is far larger than the 8-byte buffer and is refused with status 1.
    EXPECT_EQ(load(path, 1, buf, sizeof buf, &out), 1);
    EXPECT_NE(out.find("larger than the buffer"), std::string::npos) << out;
    std::remove(path.c_str());
}

}  // namespace
