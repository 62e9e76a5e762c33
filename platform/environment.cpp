/*
 * Keeps the block in one map built on first use, seeded with the inherited variables. Reset clears
 * it and seeds it again, so values set since are lost.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

// The variables the block takes over from the real environment.
const char* const INHERITED[] = {"ULTRASND"};

using Block = std::map<std::string, std::string>;

void inherit(Block& v) {
    for (const char* name : INHERITED)
        if (const char* value = std::getenv(name)) v[name] = value;
}

Block& block() {
    // The lambda runs once, on the first call of any accessor.
    static Block variables = [] {
        Block v;
        inherit(v);
        return v;
    }();
    return variables;
}

}  // namespace

const char* environment_get(const char* name) {
    const auto it = block().find(name);
    return it == block().end() ? nullptr : it->second.c_str();
}

void environment_set(const char* name, const char* value) {
    if (value)
        block()[name] = value;
    else
        block().erase(name);
}

void environment_reset() {
    block().clear();
    inherit(block());
}
