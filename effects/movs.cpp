// The wireframe vector object.
#include "effects/movs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "driver/buffers.h"
#include "effects/tables.h"

namespace {
// The values the program starts with.
constexpr sdword ZOOM_START = 300, XADDER_START = 160, YADDER_START = 50;
// The start values for the driver-set globals below; movs_reset restores the same values.
constexpr byte SZENVEDES_START = 1, COLORR_START = 255, COLORGB_START = 250;
}  // namespace

// Each frame adds 4 to both angles and wraps at 1024, so the table index (angle / 4) runs 0..255.
sdword rotdegx = 0, rotdegy = 0;
// The projected offsets are multiplied by zoommul and divided by zoomdiv, so equal values (300 and
// 300 at start) leave the size unchanged.
sdword zoommul = ZOOM_START, zoomdiv = ZOOM_START;
sdword xadder = XADDER_START, yadder = YADDER_START;
byte szenvedes = SZENVEDES_START;
byte colorr = COLORR_START, colorg = COLORGB_START, colorb = COLORGB_START;

sdword vectpoints[1 + 3 * VECT_VERTICES];
sdword vectfaces[1 + 3 * VECT_FACES];
sdword vectproj[2 * 5000];
sdword vectfacing[10000];
sdword vectz1 = 0;
byte vectbuf[VECTBUF_SIZE];

// brush copies a whole packed colour word with memcpy, so the byte order alone puts red at the
// lowest address.
static_assert(std::endian::native == std::endian::little, "brush colours are stored as little-endian words");

namespace {

// The sphere: pole 0 at +z, 12 rings of 26 points at polar angles of
// (k + 1)/13 of a half-turn, pole 313 at -z.
int ring_point(int ring, int point) { return 1 + ring * VECT_RING_POINTS + point % VECT_RING_POINTS; }

void put_vertex(int index, double vx, double vy, double vz) {
    sdword* v = vectpoints + 1 + 3 * index;
    // Each coordinate is rounded to the nearest integer, so vertices on the radius-77 sphere land
    // on whole units.
    v[0] = static_cast<sdword>(std::lround(vx));
    v[1] = static_cast<sdword>(std::lround(vy));
    v[2] = static_cast<sdword>(std::lround(vz));
}

void put_face(int& face, int a, int b, int c) {
    // The caller's face counter advances with each face, which build_sphere then checks against
    // VECT_FACES.
    sdword* f = vectfaces + 1 + 3 * face++;
    f[0] = a;
    f[1] = b;
    f[2] = c;
}

// The counts follow from the loops: 1 + 12 * 26 + 1 = 314 vertices, and 26 top-cap + 11 * 26 * 2
// band + 26 bottom-cap = 624 faces. The result is true only if the face total matches.
bool build_sphere() {
    const double pi = 3.14159265358979323846;
    vectpoints[0] = VECT_VERTICES;
    put_vertex(0, 0, 0, VECT_RADIUS);
    for (int ring = 0; ring < VECT_RINGS; ring++) {
        // Ring 0 sits at a polar angle of pi/13 and ring 11 at 12pi/13, so neither ring touches a
        // pole.
        const double polar = pi * (ring + 1) / (VECT_RINGS + 1);
        const double r = VECT_RADIUS * std::sin(polar);
        const double h = VECT_RADIUS * std::cos(polar);
        for (int p = 0; p < VECT_RING_POINTS; p++) {
            const double around = 2 * pi * p / VECT_RING_POINTS;
            put_vertex(ring_point(ring, p), r * std::cos(around), r * std::sin(around), h);
        }
    }
    put_vertex(VECT_VERTICES - 1, 0, 0, -VECT_RADIUS);

    vectfaces[0] = VECT_FACES;
    int face = 0;
    // ring_point wraps p + 1 = 26 back to point 0, which closes each fan and band.
    for (int p = 0; p < VECT_RING_POINTS; p++) put_face(face, 0, ring_point(0, p), ring_point(0, p + 1));
    for (int ring = 0; ring + 1 < VECT_RINGS; ring++) {
        for (int p = 0; p < VECT_RING_POINTS; p++) {
            put_face(face, ring_point(ring, p), ring_point(ring + 1, p), ring_point(ring + 1, p + 1));
            // Each quad between two rings is split into two triangles with the same winding.
            put_face(face, ring_point(ring, p), ring_point(ring + 1, p + 1), ring_point(ring, p + 1));
        }
    }
    for (int p = 0; p < VECT_RING_POINTS; p++)
        put_face(face, VECT_VERTICES - 1, ring_point(VECT_RINGS - 1, p + 1), ring_point(VECT_RINGS - 1, p));
    return face == VECT_FACES;
}

const bool sphere_built = build_sphere();

// Brush stores as (column, row, colour step).
struct brushstore {
    int c, r, k;
};
constexpr brushstore innerbrush[12] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}, {3, 1, 0},
                                       {3, 0, 0}, {4, 1, 1}, {4, 0, 2}, {5, 1, 3}, {5, 0, 4}, {6, 1, 5}};
constexpr brushstore clippedbrush[12] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {3, 1, 3}, {4, 0, 4},  {5, 1, 5},
                                         {6, 0, 5}, {7, 1, 6}, {8, 0, 7}, {9, 1, 8}, {10, 0, 9}, {11, 1, 10}};

// Each store writes 4 bytes little-endian: the pixel's red, green, blue and
// the red byte of the next pixel. The lowest stored point is (319, 200) plus
// the brush's 11 columns and one row, well inside vectbuf's 266 rows.
void brush(const brushstore (&stores)[12], sdword px, sdword py, dword c0) {
    for (const brushstore& s : stores) {
        // The step is added to the whole packed word, so a channel that overflows carries into the
        // next byte rather than saturating.
        const dword c = c0 + 3232u * static_cast<dword>(s.k);
        // Rows are 960 bytes, 320 pixels of 3 bytes.
        byte* p = vectbuf + (py + s.r) * 960 + (px + s.c) * 3;
        std::memcpy(p, &c, 4);  // little-endian: red, green, blue, next red
    }
}

bool on_screen(sdword px, sdword py) { return px >= 0 && px <= VECT_MAX_X && py >= 0 && py <= VECT_MAX_Y; }

// An angle variable as a table index (a byte offset / 4 into 256 entries).
int angle_index(sdword rotdeg) { return (rotdeg >> 2) & 255; }

}  // namespace

void vectinit() {
    rotdegx = 0;
    rotdegy = 0;
}

void vectline(sdword xa, sdword ya, sdword xb, sdword yb) {
    const dword c0 = colorr + 256u * colorg + 65536u * colorb;
    // If both ends are on screen, every point gets the inner brush without a test. Otherwise each
    // point is tested and only on-screen points get the clipped brush.
    const bool clipped = !(on_screen(xa, ya) && on_screen(xb, yb));

    const sdword dx = xb >= xa ? xb - xa : xa - xb;
    const sdword dy = yb >= ya ? yb - ya : ya - yb;
    const sdword sx = xb >= xa ? 1 : -1;
    const sdword sy = yb >= ya ? 1 : -1;
    // The end values lie one step past the endpoint, so both endpoints are drawn.
    const sdword xend = xb + sx;
    const sdword yend = yb + sy;
    // Example: from (0, 0) to (4, 2), err starts at 1 and the points drawn are (0,0), (1,0),
    // (2,1), (3,1), (4,2); the loop stops when px reaches 5.
    sdword err = (dx - dy) >> 1;
    sdword px = xa, py = ya;

    for (;;) {
        if (!clipped)
            brush(innerbrush, px, py, c0);
        else if (on_screen(px, py))
            brush(clippedbrush, px, py, c0);

        // The longer axis steps on every iteration, and err decides when the shorter one steps
        // too.
        if (dx >= dy) {
            if (err <= 0) {
                err += dx;
                py += sy;
            }
            err -= dy;
            px += sx;
            if (px == xend) break;
        } else {
            if (err > 0) {
                err -= dy;
                px += sx;
            }
            err += dx;
            py += sy;
            if (py == yend) break;
        }
    }
}

void vector() {
    // 1. The background.
    std::memcpy(vectbuf, pic1, 96000);

    // 2. One step about both axes.
    rotdegx += 4;
    // The angles wrap to 0 at 1024, which keeps angle_index inside the 256-entry tables.
    if (rotdegx >= 1024) rotdegx = 0;
    rotdegy += 4;
    if (rotdegy >= 1024) rotdegy = 0;
    const sdword sa = vectsin[angle_index(rotdegx)], ca = vectcos[angle_index(rotdegx)];
    const sdword sb = vectsin[angle_index(rotdegy)], cb = vectcos[angle_index(rotdegy)];

    // 3. Rotation about x, then y; perspective; zoom.
    const int vertices = vectpoints[0];
    for (int i = 0; i < vertices; i++) {
        const sdword* v = vectpoints + 1 + 3 * i;
        const sdword vx = v[0], vy = v[1], vz = v[2];
        // With szenvedes set, the z term is shifted right by 3 more bits and vectz1 is not
        // recomputed. Every vertex then reuses the last stored vectz1, which is 0 after a reset.
        const sdword q = szenvedes ? (vz * sa) >> 3 : vz * sa;
        const sdword y1 = (vy * ca - q) >> 8;
        if (!szenvedes) vectz1 = (vy * sa + vz * ca) >> 8;
        const sdword x2 = (vx * cb + vectz1 * sb) >> 8;
        const sdword z2 = (-vx * sb + vectz1 * cb) >> 8;
        // Perspective divides by 800 - z2 in 64 bits so the products with vectdist and zoommul
        // cannot overflow. Example: x2 = 77 with z2 = 0 gives 77, and with equal zooms px = 77 +
        // 160 = 237.
        const std::int64_t depth = vectdist - z2;
        sdword px = static_cast<sdword>(std::int64_t{x2} * vectdist / depth);
        px = static_cast<sdword>(std::int64_t{px} * zoommul / zoomdiv);
        sdword py = static_cast<sdword>(std::int64_t{y1} * vectdist / depth);
        py = static_cast<sdword>(std::int64_t{py} * zoommul / zoomdiv);
        vectproj[2 * i] = px + xadder;
        vectproj[2 * i + 1] = py + yadder;
    }

    // 4. Facing of every face; 5. the edges of those turned to the viewer.
    const int faces = vectfaces[0];
    for (int f = 0; f < faces; f++) {
        const sdword* t = vectfaces + 1 + 3 * f;
        const sdword x0 = vectproj[2 * t[0]], y0 = vectproj[2 * t[0] + 1];
        const sdword x1 = vectproj[2 * t[1]], y1 = vectproj[2 * t[1] + 1];
        const sdword x2 = vectproj[2 * t[2]], y2 = vectproj[2 * t[2] + 1];
        // This is the 2D cross product of two projected edges, so its sign gives the face's screen
        // winding.
        vectfacing[f] = (y0 - y2) * (x1 - x0) - (x0 - x2) * (y1 - y0);
    }
    for (int f = 0; f < faces; f++) {
        // Faces with a positive value are skipped. Zero-area faces are still drawn, and an edge
        // shared by two drawn faces is drawn twice.
        if (vectfacing[f] > 0) continue;
        const sdword* t = vectfaces + 1 + 3 * f;
        const sdword x0 = vectproj[2 * t[0]], y0 = vectproj[2 * t[0] + 1];
        const sdword x1 = vectproj[2 * t[1]], y1 = vectproj[2 * t[1] + 1];
        const sdword x2 = vectproj[2 * t[2]], y2 = vectproj[2 * t[2] + 1];
        vectline(x0, y0, x1, y1);
        vectline(x1, y1, x2, y2);
        vectline(x2, y2, x0, y0);
    }
}

void movs_reset() {
    rotdegx = rotdegy = 0;
    zoommul = zoomdiv = ZOOM_START;
    xadder = XADDER_START;
    yadder = YADDER_START;
    szenvedes = SZENVEDES_START;
    colorr = COLORR_START;
    colorg = colorb = COLORGB_START;
    build_sphere();  // the object is the program's own data, made before it starts
    // This clears what the previous run's frames left, so the state matches program start.
    std::memset(vectproj, 0, sizeof vectproj);
    std::memset(vectfacing, 0, sizeof vectfacing);
    vectz1 = 0;
    std::memset(vectbuf, 0, sizeof vectbuf);
}
