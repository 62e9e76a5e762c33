#pragma once
#include "cycle/c.h"
