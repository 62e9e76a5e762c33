// Compiles: the show may use the machine below it (the control for the others).
#include "platform/services.h"
#include "video/drav20.h"

int probe() { return 0; }
