// Wave deformations: every destination pixel copies the source pixel its
// deformation table names. The source pointer plays the role of pixel
// (0, 0); reads reach before and after it by the table's range, so the
// caller passes a point inside a picture buffer with margin around it.
#pragma once
#include "platform/types.h"

void hullam(const byte* source, byte* destination);   // pregen
void hullam4(const byte* source, byte* destination);  // pregen2
void hullam5(const byte* source, byte* destination);  // pregen2, drifting; red tinted
void hullam6(const byte* source, byte* destination);  // pregen3
void hullam7(const byte* source, byte* destination);  // pregen3, red tinted
