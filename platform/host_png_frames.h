// Writes the frames of a recording as DIR/frame-NNNNNN.png, encoding them on
// worker threads so that the show and the compression share the cores.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PngFrameWriter {
  public:
    // `workers` threads (at least one) write into `dir`.
    PngFrameWriter(std::string dir, int workers);
    ~PngFrameWriter();
    PngFrameWriter(const PngFrameWriter&) = delete;
    PngFrameWriter& operator=(const PngFrameWriter&) = delete;

    // Copies a 640 x 400 RGB frame and queues it; waits while the workers are
    // a few frames behind, so memory stays small.
    void add(const std::uint8_t* rgb, std::uint64_t number);
    // Waits until every queued frame is written; false if any could not be.
    bool finish();

  private:
    struct Job {
        std::uint64_t number;
        std::vector<std::uint8_t> rows;  // as png_row lays them out
    };
    void work();

    std::string dir_;
    std::size_t max_waiting_;
    std::mutex mutex_;
    std::condition_variable job_ready_;  // a job was queued, or the writer is stopping
    std::condition_variable job_done_;   // a job was taken or written
    std::deque<Job> waiting_;
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of written frames, reused
    int busy_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::thread> threads_;
};

// The number of worker threads a recording uses: one per core.
int png_worker_count();
