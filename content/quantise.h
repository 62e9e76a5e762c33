// Reduces a truecolour picture to 256 colours: median cut in the palette's 6-bit
// colour space, refined by a few rounds of k-means, then mapped with a light
// Floyd-Steinberg dither so smooth ramps stay smooth.
#pragma once
#include "content/raster.h"

struct IndexedPicture {
    Bytes indices;  // one palette index per pixel, rows from the top
    Bytes palette;  // 256 x (red, green, blue), each 0..63
};

// dither: 0 none .. 1 full error diffusion.
IndexedPicture quantise(const Image& img, float dither);
