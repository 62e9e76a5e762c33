// Must not compile: the machine may not look up into the show.
#include "driver/demo.h"

int probe() { return 0; }
