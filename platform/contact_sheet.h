// A contact sheet: one frame from the middle of every scene, labelled.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SheetCell {
    int scene;
    std::vector<std::uint8_t> rgb;  // 640 x 400
};

bool write_contact_sheet(const std::string& path, const std::vector<SheetCell>& cells);
