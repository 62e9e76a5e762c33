// Must not compile: the data baker stands apart from the show that reads its data.
#include "effects/scroller.h"

int probe() { return 0; }
