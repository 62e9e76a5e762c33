// The scene catalogue: scenes 1 to 29, run in order by demo_main.
#pragma once

void scene1();  void scene2();  void scene3();  void scene4();  void scene5();
void scene6();  void scene7();  void scene8();  void scene9();  void scene10();
void scene11(); void scene12(); void scene13(); void scene14(); void scene15();
void scene16(); void scene17(); void scene18(); void scene19(); void scene20();
void scene21(); void scene22(); void scene23(); void scene24(); void scene25();
void scene26(); void scene27(); void scene28(); void scene29();
