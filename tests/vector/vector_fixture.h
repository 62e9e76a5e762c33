// Shared set-up for the engine's tests: clean stores and the render constants.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "driver/demo.h"
#include "vector/vect_sys.h"

class VectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        init_sinvalues();
        init_variables();
        initasmvariables();
        lightsize = 16;
        std::memset(picbuff, 0, sizeof picbuff);
        std::memset(texturemaps, 0, sizeof texturemaps);
        std::memset(phongmaps, 0, sizeof phongmaps);
        lastvertice = lastface = lastvisf = 0;
    }

    static constexpr sdword U = 65536;  // one unit in 16.16

    // A world vertex with its projection at whole pixels (px, py).
    static void put_vertex(dword i, sdword px, sdword py, sdword zp = 0) {
        creat_v[i] = {0, 0, zp, 0};
        persp_v[i] = {px * U, py * U};
    }

    // One kept face over vertices 0, 1, 2, drawn with the given selectors.
    static void one_face(sword texture, sword phong) {
        disabled_f[0] = {0, 1, 2, texture, phong};
        lastvisf = 1;
    }

    static const byte* pixel(int xp, int yp) { return picbuff + yp * 960 + xp * 3; }
    static bool painted(int xp, int yp) {
        const byte* p = pixel(xp, yp);
        return p[0] | p[1] | p[2];
    }
};
