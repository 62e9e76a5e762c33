// Finding a file that belongs with the program: in the current directory,
// then in the program's own, then in ../share/vorn from there (where an
// installed program has its files); its name compared without regard to case
// (as DOS names are).
#pragma once
#include <string>
#include <vector>

// The path of `name` there, or "" when neither directory holds it.
std::string find_program_file(const char* name);

// The directories find_program_file looks in, in its order, as full paths.
std::vector<std::string> program_file_places();

// Whether `path` names something this process may read.
bool program_file_readable(const std::string& path);

// One line on standard error for a user whose data file is missing: `named`
// is the file given with --data ("" when none was found in the places above),
// with how to make one. The web page, which fetches the file itself, says
// nothing here.
void say_data_file_missing(const std::string& named);
