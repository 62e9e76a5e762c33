// The files the baker has read (texts, song notations, fonts), so the build
// can make what it writes depend on them.
#pragma once
#include <set>
#include <string>

void note_input(const std::string& path);
const std::set<std::string>& inputs_read();

// Writes a make-style dependency file: `target` depends on every input read.
bool write_depfile(const std::string& path, const std::string& target);
