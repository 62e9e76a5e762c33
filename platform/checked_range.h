// Loops over a byte range whose every access is checked once for the whole
// range: under AddressSanitizer, `check_range` reports the first byte of the
// range the program may not touch (as an access to that byte would; a null
// pointer faults), and RANGE_CHECKED lets the loop itself run without a
// check per byte (the address, null-pointer and pointer-overflow checks,
// which a range the program may touch cannot fail). Without the sanitizer
// both cost nothing.
#pragma once
#include <cstddef>

#include "platform/types.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORN_ADDRESS_SANITIZER 1
#endif

#ifdef VORN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define RANGE_CHECKED __attribute__((no_sanitize("address", "null", "pointer-overflow")))
// Not inlined: the access that reports stays outside RANGE_CHECKED code.
[[gnu::noinline]] inline void check_range(const void* first, std::size_t bytes) {
    if (!first) (void)*static_cast<volatile const byte*>(first);
    if (void* bad = __asan_region_is_poisoned(const_cast<void*>(first), bytes))
        (void)*static_cast<volatile const byte*>(bad);  // the sanitizer reports this access
}
#else
#define RANGE_CHECKED
inline void check_range(const void*, std::size_t) {}
#endif
