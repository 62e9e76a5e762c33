/*
 * Storage for the tunnel's 128,000-byte angle/depth table.
 */
#include "effects/angrad.h"
byte angrad[128000];
