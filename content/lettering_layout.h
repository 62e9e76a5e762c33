// Where the lettering picture's ten lines lie: the show lays 18-row windows of it
// from these first rows (the first eight) over its frames; the last two are spares.
#pragma once

namespace lettering_layout {
inline constexpr int line_count = 10;
inline constexpr int window_rows = 18;
inline constexpr int line_rows[line_count] = {1, 24, 50, 75, 105, 133, 159, 184, 220, 255};
}  // namespace lettering_layout
