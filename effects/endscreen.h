// The text-mode end screen.
#pragma once
void displayendansi();
