// The two 3D scenes: eight tori and three glows, then the large torus.
#pragma once

void vectorpart1();
void vectorpart2();
