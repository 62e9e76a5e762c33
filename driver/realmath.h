// The driver's animation formulas call sin, cos and fmod in double
// precision. These wrappers take double parameters, so a float argument is
// widened at the call (std::sin on a float would pick the float overload).
#pragma once
#include <cmath>

#include "platform/types.h"

inline double dsin(double v) { return std::sin(v); }
inline double dcos(double v) { return std::cos(v); }
inline double dfmod(double v, double divisor) { return std::fmod(v, divisor); }

// int( ): conversion toward zero.
inline sdword to_int(double v) { return static_cast<sdword>(v); }
