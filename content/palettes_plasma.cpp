// Palettes of the three plasma rotozoom scenes (files 13, 14 and 17). The plasma
// keeps only values above 150 and the layers subtract thresholds up to 35, so the
// indices seen are 0 (black) and about 115 to 255: the gradients live there, with a
// dark lead-in below. The truecolour modes show them with red and green exchanged,
// so each is built from colours whose exchange is as handsome (violet and teal,
// orange and lime, magenta and cyan).
#include "content/generators.h"
#include "content/palette.h"

Bytes make_plasma_palette_1() {  // night violet through rose to gold and white
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},       {0.38f, rgb(8, 0, 30)},       {0.46f, rgb(30, 10, 95)},  {0.60f, rgb(120, 30, 205)},
        {0.72f, rgb(235, 60, 160)},  {0.84f, rgb(255, 150, 60)},   {0.94f, rgb(255, 235, 150)}, {1.00f, rgb(255, 255, 255)},
    });
}

Bytes make_plasma_palette_2() {  // deep sea through teal and mint to pale gold
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},       {0.38f, rgb(0, 12, 24)},      {0.46f, rgb(0, 50, 80)},    {0.60f, rgb(20, 150, 175)},
        {0.75f, rgb(120, 225, 200)}, {0.88f, rgb(245, 240, 170)},  {1.00f, rgb(255, 255, 255)},
    });
}

Bytes make_plasma_palette_3() {  // embers: dark red through orange and yellow to white heat
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},       {0.38f, rgb(24, 0, 8)},       {0.46f, rgb(90, 0, 30)},    {0.60f, rgb(205, 35, 50)},
        {0.73f, rgb(255, 110, 30)},  {0.86f, rgb(255, 210, 70)},   {1.00f, rgb(255, 255, 235)},
    });
}
