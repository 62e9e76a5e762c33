// Text sources of the content, kept as files under content/text/.
#pragma once
#include <string>
#include <vector>

// The lines of content/text/NAME, without line ends; throws if the file cannot be read.
std::vector<std::string> read_text_lines(const std::string& name);
