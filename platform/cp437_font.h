// The CP437 8x16 text-mode font, converted at build time from the
// distribution's console font (see README).
#pragma once
extern const unsigned char cp437_font[256][16];
