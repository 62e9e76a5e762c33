// Finding a file that belongs with the program: in the current directory,
// then in the program's own, its name compared without regard to case (as
// DOS names are).
#pragma once
#include <string>

// The path of `name` there, or "" when neither directory holds it.
std::string find_program_file(const char* name);
