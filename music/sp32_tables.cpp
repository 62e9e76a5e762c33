// The player's constant tables: note periods, GF1 volume words, output rates
// and its messages.
#include "music/sp32.h"

// Period of each note, index 12 x octave + semitone, octaves 0 to 8.
const word SP_PERIODTABLE[108] = {
    27392, 25856, 24384, 23040, 21696, 20480, 19328, 18240, 17216, 16256, 15360, 14496, 13696, 12928, 12192, 11520,
    10848, 10240, 9664,  9120,  8608,  8128,  7680,  7248,  6848,  6464,  6096,  5760,  5424,  5120,  4832,  4560,
    4304,  4064,  3840,  3624,  3424,  3232,  3048,  2880,  2712,  2560,  2416,  2280,  2152,  2032,  1920,  1812,
    1712,  1616,  1524,  1440,  1356,  1280,  1208,  1140,  1076,  1016,  960,   906,   856,   808,   762,   720,
    678,   640,   604,   570,   538,   508,   480,   453,   428,   404,   381,   360,   339,   320,   302,   285,
    269,   254,   240,   226,   214,   202,   190,   180,   170,   160,   151,   143,   135,   127,   120,   113,
    107,   101,   95,    90,    85,    80,    75,    71,    67,    63,    60,    56,
};

// GF1 volume word for each volume index 0 to 64.
const word SP_VOLUMETABLE[65] = {
    0x1500, 0xA0DE, 0xAB52, 0xB2BD, 0xB87E, 0xBD31, 0xC12B, 0xC49C, 0xC7A5, 0xCA5D, 0xCCD2, 0xCF10, 0xD120,
    0xD309, 0xD4D1, 0xD67B, 0xD80B, 0xD984, 0xDAE9, 0xDC3B, 0xDD7D, 0xDEB0, 0xDFD6, 0xE0EF, 0xE1FC, 0xE2FF,
    0xE3F8, 0xE4E8, 0xE5D0, 0xE6AF, 0xE788, 0xE859, 0xE924, 0xE9E9, 0xEAA9, 0xEB63, 0xEC18, 0xECC8, 0xED73,
    0xEE1A, 0xEEBD, 0xEF5C, 0xEFF7, 0xF08F, 0xF123, 0xF1B5, 0xF242, 0xF2CD, 0xF356, 0xF3DB, 0xF45E, 0xF4DE,
    0xF55B, 0xF5D7, 0xF650, 0xF6C7, 0xF73C, 0xF7AE, 0xF81F, 0xF88E, 0xF8FB, 0xF967, 0xF9D0, 0xFA38, 0xFA9E,
};

// GF1 output rate for 14 to 32 active voices: 617400 / voices, rounded down.
const dword SP_RATETABLE[19] = {
    44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063, 26843,
    25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293,
};

// Indexed by SP_MESSAGE, and every string ends in '$'. Numbers 0, 1 and 8 are the errors after
// which SP_MESSAGE ends the process; the rest print only while SP_QUIET is 0. SP_START prints 2 to
// 5 as it loads and SP_STOP prints 6 and 7. SP_FITSAMPLES prints 13 before it halves and 14 before
// halving every sample a second time.
const char* const SP_MESSAGES[15] = {
    "SP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!$",
    "SP_ERROR: SELECTED SOUNDCARD NOT DETECTED!$",
    "SP_INIT: INITIALIZING GUS\n\r$",
    "SP_INIT: DUMPING SAMPLES TO GUS: $",
    "\n\rSP_INIT: HOOKING INT 8H\n\r$",
    "SP_INIT: PLAYING\n\r$",
    "SP_DEINIT: STOPPING\n\r$",
    "SP_DEINIT: UN-HOOKING INT 8H\n\r$",
    "SP_ERROR: INCORRECT SAMPLE TYPE!$",
    "SP_INIT: 256K MEMORY ON BOARD\n\r$",
    "SP_INIT: 512K MEMORY ON BOARD\n\r$",
    "SP_INIT: 768K MEMORY ON BOARD\n\r$",
    "SP_INIT: 1024K MEMORY ON BOARD\n\r$",
    "SP_INIT: DOUBLING MEMORY\n\r$",
    "SP_INIT: QUADRING MEMORY\n\r$",
};
