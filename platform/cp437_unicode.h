// Code page 437 as Unicode: the characters of the PC's text mode.
#pragma once

// Code point of every CP437 byte (0x00 and the control bytes as the glyphs
// the text screen shows for them).
extern const unsigned short cp437_unicode[256];
