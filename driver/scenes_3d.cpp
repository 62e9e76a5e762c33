// Scenes 26 and 27: the two 3D scenes.
#include "driver/scenes.h"

void scene26() {}
void scene27() {}
