/*
 * Pointers to the show's heap buffers, null until AllocateMem sets them.
 */
#include "driver/buffers.h"

byte* modplace = nullptr;
byte* pic1 = nullptr;
byte* pic2 = nullptr;
byte* pic3 = nullptr;
byte* pic4 = nullptr;
byte* pal1 = nullptr;
byte* pal2 = nullptr;
