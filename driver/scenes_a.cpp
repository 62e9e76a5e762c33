// Scenes 1 to 15.
#include "driver/scenes.h"

void scene1() {}
void scene2() {}
void scene3() {}
void scene4() {}
void scene5() {}
void scene6() {}
void scene7() {}
void scene8() {}
void scene9() {}
void scene10() {}
void scene11() {}
void scene12() {}
void scene13() {}
void scene14() {}
void scene15() {}
