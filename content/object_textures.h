// The texture, environment and glow maps of the 3D objects (256 x 256 RGB).
#pragma once
#include "content/archive.h"

Bytes make_swirl_texture();   // object 1, texture 0
Bytes make_metal_texture();   // object 1, texture 1
Bytes make_flare_glow();      // object 1, phong map 0
Bytes make_lentil_texture();  // object 2, texture 0
