// One generator per archive file; each returns the file's exact bytes.
#pragma once
#include "content/archive.h"

Bytes make_tunnel_table();  // file 2
Bytes make_object1();       // file 18
Bytes make_object2();       // file 21

// Pictures, palettes and texts (content/pic_*.cpp, font_sheet.cpp, palettes_plasma.cpp).
Bytes make_credits_picture_1();  // file 0: 320 x 100 RGB on (40, 82, 119)
Bytes make_credits_picture_2();  // file 1: 320 x 100 RGB on (190, 119, 142)
Bytes make_tunnel_texture();     // file 3: 256 x 256 RGB, tiling both ways
Bytes make_tall_picture();       // file 4: 320 x 300 RGB
Bytes make_swirl_picture();      // file 5: 320 x 100 RGB
Bytes make_lettering_picture();  // file 6: 320 x 300 RGB, ten lines on black
Bytes make_logo_picture();       // file 7: 640 x 100 RGB
Bytes make_large_light();        // file 8: 128 x 128 RGB
Bytes make_emboss_logo();        // file 9: 320 x 100 RGB on black
Bytes make_stone_picture();      // file 10: 320 x 100 RGB
Bytes make_font_sheet();         // file 11: 320 x 200 indexed
Bytes make_font_palette();       // file 12
Bytes make_plasma_palette_1();   // file 13
Bytes make_plasma_palette_2();   // file 14
Bytes make_landscape_picture();  // file 15: 320 x 200 indexed
Bytes make_landscape_palette();  // file 16
Bytes make_plasma_palette_3();   // file 17
Bytes make_spheres_picture();    // file 19: 320 x 200 indexed
Bytes make_spheres_palette();    // file 20

// Compiled into the program rather than the archive.
Bytes make_greetings_text();   // greetingtext: 740 bytes, lines ended by 254, 255 at the end
Bytes make_endscreen_image();  // ACiDDRAW_IMAGE: 19 x 80 cells of (character, attribute)
