// a -> b -> c -> a: a cycle for the checker to find.
#pragma once
#include "cycle/b.h"
