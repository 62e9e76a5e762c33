// Puts the whole show back as the program starts: every variable, table and
// buffer of the driver, the video engine, the player, the effects and the
// vector engine, and the show's heap (blocks still taken are freed). The
// machine has its own reset (machine_reset); a run of the show in the same
// process needs both.
#pragma once

void show_reset();
