// Loops that check their byte ranges once (under AddressSanitizer) still
// report a range past the end of its buffer.
#include "platform/checked_range.h"

#include <gtest/gtest.h>

#include <vector>

#include "video/drav20.h"

namespace {

TEST(CheckedRange, ARangePastItsBufferIsReported) {
#ifndef VORN_ADDRESS_SANITIZER
    GTEST_SKIP() << "only an AddressSanitizer build checks ranges";
#else
    std::vector<byte> frame(960), glow(960);
    add_saturating(frame.data(), glow.data(), 960);
    EXPECT_DEATH(add_saturating(frame.data(), glow.data(), 961), "heap-buffer-overflow");
    EXPECT_DEATH(add_saturating(frame.data() + 1, glow.data(), 960), "heap-buffer-overflow");
    EXPECT_DEATH(add_saturating(nullptr, glow.data(), 3), "SEGV");
#endif
}

}  // namespace
