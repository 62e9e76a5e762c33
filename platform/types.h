// Width-named integer types used throughout the show's code.
#pragma once
#include <cstdint>

using byte = std::uint8_t;
using word = std::uint16_t;
using dword = std::uint32_t;
using sbyte = std::int8_t;
using sword = std::int16_t;
using sdword = std::int32_t;

using UBYTE = std::uint8_t;
using UWORD = std::uint16_t;
using ULONG = std::uint32_t;
using SLONG = std::int32_t;
using BBOOL = std::uint8_t;
