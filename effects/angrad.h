#pragma once
#include "platform/types.h"
// The tunnel's angle/depth table; the archive fills its first 64,000 bytes.
extern byte angrad[128000];
