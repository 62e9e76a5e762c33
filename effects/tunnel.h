// Textured tunnels: a 256 x 256 truecolour texture mapped around the screen
// centre through the angle/depth table, one full frame per call.
#pragma once
#include "platform/types.h"

// Set by the driver before the first call.
extern byte* texture;  // 256 x 256 pixels, 3 bytes each (196,608 bytes)
extern byte* vmem;     // the work buffer to fill (96,000 bytes)

// Phase and scroll bytes shared by all variants, never reset.
extern byte tunnelphase;
extern byte tunnelscroll;

void tunnel();
void tunnel2();
void tunnel3();
void tunnel4();
void tunnel5();
void tunnel6();
void tunnel7();
