// Palettes of the three plasma rotozoom scenes (files 13, 14 and 17). The plasma
// keeps only values above 150 and the layers subtract thresholds up to 35, so the
// indices seen are 0 (black) and about 115 to 255: the gradients live there, with a
// dark lead-in below. The truecolour modes show them with red and green exchanged,
// so each is built from colours that have a handsome partner under the exchange
// (violet and azure, teal and purple) or that barely change (blues, gold whose red
// and green are close, white), and the three scenes stay apart in both forms.
#include "content/generators.h"
#include "content/palette.h"

Bytes make_plasma_palette_1() {  // violet through lilac to white; exchanged: azure through sky blue
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},
        {0.38f, rgb(10, 3, 40)},
        {0.48f, rgb(55, 18, 140)},
        {0.62f, rgb(135, 60, 235)},
        {0.77f, rgb(205, 160, 255)},
        {0.90f, rgb(245, 235, 255)},
        {1.00f, rgb(255, 255, 255)},
    });
}

Bytes make_plasma_palette_2() {  // deep sea through teal and mint to pale gold
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},
        {0.38f, rgb(0, 12, 24)},
        {0.46f, rgb(0, 50, 80)},
        {0.60f, rgb(20, 150, 175)},
        {0.75f, rgb(120, 225, 200)},
        {0.88f, rgb(245, 240, 170)},
        {1.00f, rgb(255, 255, 255)},
    });
}

Bytes make_plasma_palette_3() {  // navy and cobalt into gold and white (red and green close throughout)
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},
        {0.38f, rgb(2, 4, 30)},
        {0.46f, rgb(14, 22, 110)},
        {0.54f, rgb(45, 60, 205)},
        {0.63f, rgb(145, 140, 165)},
        {0.72f, rgb(222, 212, 100)},
        {0.86f, rgb(250, 244, 170)},
        {1.00f, rgb(255, 255, 245)},
    });
}
