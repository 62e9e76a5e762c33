/*
 * Queues the show's frames and has a pool of worker threads compress them into numbered PNG files.
 * add fills a row buffer outside the lock, reusing one from spare_, and blocks while max_waiting_
 * jobs are queued. Workers take jobs under mutex_, write them without it, then return the buffer
 * to spare_. finish waits until the queue is empty and no worker is busy. The destructor sets
 * stopping_, and the workers exit once the queue has drained.
 */
#include "platform/host_png_frames.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/clock.h"
#include "platform/png.h"

PngFrameWriter::PngFrameWriter(std::string dir, int workers)
    : dir_(std::move(dir)), max_waiting_(static_cast<std::size_t>(2 * std::max(1, workers))) {
    for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back(&PngFrameWriter::work, this);
}

PngFrameWriter::~PngFrameWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PngFrameWriter::add(const std::uint8_t* rgb, std::uint64_t number) {
    const std::size_t row = static_cast<std::size_t>(SCREEN_WIDTH) * 3;
    std::unique_lock<std::mutex> lock(mutex_);
    // Holds the show back until a worker takes a job; the worker notifies job_done_ right after it
    // pops one.
    job_done_.wait(lock, [&] { return waiting_.size() < max_waiting_; });
    std::vector<std::uint8_t> buffer;
    if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    // Each row takes one byte beyond its 1920 RGB bytes, as png_row lays them out.
    buffer.resize((row + 1) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) png_row(buffer.data(), rgb, row, y);
    lock.lock();
    waiting_.push_back({number, std::move(buffer)});
    lock.unlock();
    job_ready_.notify_one();
}

bool PngFrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    job_done_.wait(lock, [&] { return waiting_.empty() && busy_ == 0; });
    return !failed_;
}

void PngFrameWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        job_ready_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Shutdown still writes what was queued: a worker leaves only when it is stopping and the
        // queue is empty.
        if (waiting_.empty()) return;  // stopping, nothing left
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++busy_;
        lock.unlock();
        job_done_.notify_all();
        char name[32];
        // Frame 42 becomes "/frame-000042.png", which is appended to dir_.
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(job.number));
        const bool written = write_png_rows(dir_ + name, job.rows.data(), SCREEN_WIDTH, SCREEN_HEIGHT, PngOptions{});
        lock.lock();
        if (!written) failed_ = true;
        spare_.push_back(std::move(job.rows));
        --busy_;
        job_done_.notify_all();
    }
}

int png_worker_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}
