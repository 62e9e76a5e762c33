// Runs the show on the host the options ask for.
#pragma once
#include <string>
#include "platform/options.h"

struct ShowEntry {
    void (*main)();             // the show, from start-up to shutdown
    std::string (*position)();  // "order O row W" as last read
    void (*reset)();            // puts the show's state back as the program starts
};

int run_show(const Options& options, const ShowEntry& show);
