// The seven tunnel variants share one pixel loop; each differs in how it
// forms the wave index and the texel from angle A and depth D, and in which
// colour channels the wave tables tint. All arithmetic is on bytes.
#include "effects/tunnel.h"

#include "effects/tables.h"

// The tunnel variants read `texture` at byte offsets up to 3 * (256 * 255 + 255) + 2 = 196,607,
// and they write 3 bytes per pixel to `vmem`, 96,000 bytes in all.
byte* texture = nullptr;
byte* vmem = nullptr;
// Every variant shares these two counters, so switching variants carries the motion on from where
// the last one stopped.
byte tunnelphase = 0;
byte tunnelscroll = 0;

namespace {

// One variant's per-pixel rule, inlined into the shared loop.
template <typename Rule>
void draw_tunnel(byte phase_step, byte scroll_step, Rule rule) {
    // Both steps are applied before the frame is drawn, and they wrap modulo 256: a scroll of 255
    // plus a step of 3 gives 2.
    tunnelphase = static_cast<byte>(tunnelphase + phase_step);
    tunnelscroll = static_cast<byte>(tunnelscroll + scroll_step);
    const byte P = tunnelphase;
    const byte Q = tunnelscroll;
    // The angle/depth table holds two bytes per pixel, so pixel i reads entries 2i and 2i + 1.
    const byte* table = angrad;
    const byte* tex = texture;
    byte* out = vmem;
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        const byte A = table[2 * i];
        const byte D = table[2 * i + 1];
        // Each pixel owns three output bytes starting at out + 3i.
        rule(A, D, P, Q, tex, out + 3 * i);
    }
}

// u picks the column and v the row of the 256-wide texture. Because both are bytes, the offset
// always stays inside the texture: u = 1, v = 2 gives 3 * (512 + 1) = 1539.
inline const byte* texel(const byte* tex, byte u, byte v) { return tex + 3 * (256 * v + u); }

// The sum wraps instead of saturating: 200 + 100 stores 44.
inline byte add(int a, int b) { return static_cast<byte>(a + b); }

}  // namespace

void tunnel() {
    draw_tunnel(1, 3, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        // The wave index mixes angle, depth and phase, so the distortion ripples as P advances
        // each frame.
        const byte k = static_cast<byte>(A + D + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k], w3 = tunnelwave3[k];
        const byte* t = texel(tex, static_cast<byte>(A + D + w1), static_cast<byte>(D + Q + w2));
        // The wave values tint all three channels here. The other variants leave some channels as
        // the raw texel.
        o[0] = add(t[0], w1);
        o[1] = add(t[1], w2);
        o[2] = add(t[2], w3);
    });
}

void tunnel2() {
    draw_tunnel(1, 3, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        const byte k = static_cast<byte>(A + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k], w3 = tunnelwave3[k];
        const byte* t = texel(tex, static_cast<byte>(A + w1), static_cast<byte>(D + Q + w2));
        o[0] = add(t[0], w1);
        o[1] = t[1];
        o[2] = add(t[2], w3);
    });
}

void tunnel3() {
    draw_tunnel(1, 3, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        const byte k = static_cast<byte>(D + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k];
        const byte* t = texel(tex, static_cast<byte>(D + w1), static_cast<byte>(A + Q + w2));
        o[0] = add(t[0], w1);
        o[1] = add(t[1], w2);
        o[2] = t[2];
    });
}

void tunnel4() {
    // Steps of -2 and -1, as additions modulo 256.
    draw_tunnel(254, 255, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        const byte k = static_cast<byte>(A + D + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k], w3 = tunnelwave3[k];
        const byte* t = texel(tex, static_cast<byte>(A + D + w1), static_cast<byte>(A + Q + w2));
        o[0] = t[0];
        o[1] = add(t[1], w2);
        o[2] = add(t[2], w3);
    });
}

void tunnel5() {
    draw_tunnel(1, 5, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        // A - D wraps (A = 10, D = 20 gives 246), and 2 * P moves the wave index two steps per
        // frame.
        const byte k = static_cast<byte>(A - D + 2 * P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k];
        const byte* t = texel(tex, static_cast<byte>(A - D + P + w1), static_cast<byte>(D + Q + w2));
        // Doubling the first channel wraps: 130 becomes 4.
        o[0] = add(t[0], t[0]);
        o[1] = t[1];
        o[2] = t[2];
    });
}

void tunnel6() {
    // Here the phase advances 3 per frame while the scroll advances only 1.
    draw_tunnel(3, 1, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        const byte k = static_cast<byte>(A + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k], w3 = tunnelwave3[k];
        const byte* t = texel(tex, static_cast<byte>(A + w1), static_cast<byte>(D + Q + w2));
        o[0] = t[0];
        o[1] = t[1];
        o[2] = add(t[2], w3);
    });
}

void tunnel7() {
    draw_tunnel(1, 5, [](byte A, byte D, byte P, byte Q, const byte* tex, byte* o) {
        const byte k = static_cast<byte>(A + P);
        const byte w1 = tunnelwave1[k], w2 = tunnelwave2[k];
        const byte* t = texel(tex, static_cast<byte>(A + w1), static_cast<byte>(D + Q + w2));
        // This uses the same texel lookup as tunnel2 and tunnel6, but doubles the first channel
        // the way tunnel5 does.
        o[0] = add(t[0], t[0]);
        o[1] = t[1];
        o[2] = t[2];
    });
}
