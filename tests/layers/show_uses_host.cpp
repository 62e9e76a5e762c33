// Must not compile: the show talks to the machine, never to the host behind it.
#include "platform/host_window.h"

int probe() { return 0; }
