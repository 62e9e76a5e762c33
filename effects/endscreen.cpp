#include "effects/endscreen.h"

void displayendansi() {}
