// The virtual PC as a whole: its devices, its clock (platform/clock.h) and
// the host that shows (or records) what the monitor would show.
#pragma once
#include "platform/clock.h"
#include "platform/types.h"

// Puts every device back to its power-on state (tests use this between cases).
void machine_reset();
