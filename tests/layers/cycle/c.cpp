#include "cycle/c.h"

#include "cycle/a.h"
