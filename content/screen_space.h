// Pictures of 100 rows are shown with every row twice as tall as a pixel is wide.
// Generators draw them at screen proportions (twice the rows) and fold row pairs.
#pragma once
#include "content/raster.h"

// Averages each pair of rows: a 2h-row picture becomes h rows.
inline Image fold_rows(const Image& screen) {
    Image img(screen.w, screen.h / 2);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = mix(screen.at(x, 2 * y), screen.at(x, 2 * y + 1), 0.5f);
    return img;
}
