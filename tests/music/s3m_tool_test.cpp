// vorn-s3m given something that is not a module file: one line saying why,
// status 1, at once and without reading it whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
    int status;
    std::string err;
};

// Runs vorn-s3m on `file` with its standard error captured; a run that has
// not ended after 20 seconds is stopped (status 124).
ToolRun vorn_s3m(const std::string& file) {
    const std::string cmd =
        "timeout 20 '" VORN_BUILD_DIR "/vorn-s3m' --timeline --seconds 1 '" + file + "' 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string err;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) err.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(S3mTool, RefusesWhatIsNotAModuleFile) {
    const std::string dir = ::testing::TempDir() + "s3m-tool";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    const std::string fifo = dir + "/pipe.s3m", huge = dir + "/huge.s3m";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer holds the FIFO open, so a reader that opens it waits for data for ever.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // 2 GB, sparse: reading it whole would take 2 GB of memory.
    const int h = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ftruncate(h, 2000000000), 0);
    close(h);

    struct Case {
        std::string file, says;
    } cases[] = {
        {dir, "not a regular file"},      {"/dev/zero", "not a regular file"},      {fifo, "not a regular file"},
        {huge, "too large for a module"}, {dir + "/missing.s3m", "file not found"},
    };
    for (const Case& c : cases) {
        const ToolRun r = vorn_s3m(c.file);
        EXPECT_EQ(r.status, 1) << c.file << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.file << ": " << r.err;
        EXPECT_EQ(r.err.rfind("vorn-s3m: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << ": " << r.err;
    }
    close(writer);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
