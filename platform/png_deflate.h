// A quick deflate encoder for the pixel rows of a PNG. Recorded frames are
// mostly rows repeated from the row above and pixels repeated from their left
// neighbour: a row equal to the one above costs one comparison, and the other
// rows go through a greedy matcher that tries the pixel to the left, the byte
// above and one earlier place with the same four bytes. Each block gets its own
// Huffman codes, or is stored when that is shorter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to `out` a zlib stream (RFC 1950 around RFC 1951) of the `size` bytes
// at `data`: rows of `line` bytes (a PNG filter byte and the pixels) whose
// pixels are `pixel` bytes long. `line` and `pixel` only steer the matcher;
// any bytes and any sizes of at least 1 give a correct stream.
void deflate_rows(const std::uint8_t* data, std::size_t size, std::size_t line, std::size_t pixel,
                  std::vector<std::uint8_t>& out);

// The code lengths of a Huffman code for the `counts` of n symbols (2 <= n <= 286),
// none longer than `max_bits` (n <= 2^max_bits): unused symbols get none, but at
// least two symbols get one, as deflate wants. The encoder's own; here for its tests.
void huffman_code_lengths(const std::uint32_t* counts, int n, int max_bits, std::uint8_t* lengths);
