/*
 * A first-in, first-out queue of BIOS key words behind one mutex, so a host can push on one thread
 * while the show tests and pops on another; popping an empty queue gives 0.
 */
#include "platform/keyboard.h"

#include <deque>
#include <mutex>

namespace {
std::mutex lock;
std::deque<word> keys;
}  // namespace

void keyboard_push(word key) {
    std::lock_guard<std::mutex> g(lock);
    keys.push_back(key);
}

bool keyboard_has_key() {
    std::lock_guard<std::mutex> g(lock);
    return !keys.empty();
}

word keyboard_pop() {
    std::lock_guard<std::mutex> g(lock);
    if (keys.empty()) return 0;
    const word k = keys.front();
    keys.pop_front();
    return k;
}

void keyboard_clear() {
    std::lock_guard<std::mutex> g(lock);
    keys.clear();
}
