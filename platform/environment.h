// The virtual PC's DOS environment block: the NAME=value strings a program
// finds beside it (ULTRASND names the sound card's port, interrupt and DMA
// channels). It starts with the real environment's ULTRASND when that is
// set, and nothing else; the real environment is never changed.
#pragma once

// The value of `name`, or nullptr when the block does not hold it. Valid
// until the block next changes.
const char* environment_get(const char* name);
// Sets `name` to `value`; a null `value` removes it.
void environment_set(const char* name, const char* value);
// Back to the block the program started with.
void environment_reset();
