// Writes the combined data file: a short header where the program stood,
// the two songs in their slots, the archive files and the directory.
#pragma once
#include <string>
#include <vector>
#include "content/archive.h"

struct PackReport {
    std::vector<std::string> reserved;  // what was reserved as zeros
};

Bytes pack_data_file(PackReport* report);
