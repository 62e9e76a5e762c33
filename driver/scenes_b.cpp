// Scenes 16 to 25, 28 and 29.
#include "driver/scenes.h"

void scene16() {}
void scene17() {}
void scene18() {}
void scene19() {}
void scene20() {}
void scene21() {}
void scene22() {}
void scene23() {}
void scene24() {}
void scene25() {}
void scene28() {}
void scene29() {}
