// Sprite y (0..19) sits at (wan + 160, wan2 + 50) with
//   wan  = int(cos(phase - y/3) * 70 + F(phase - y*0.5) * 70)
//   wan2 = int(sin((phase - y/5) * 2) * amplitude)
// and uses light sprite fmod(y, 3). y/3 and y/5 are single-precision
// quotients; y*0.5 meets a double constant and is formed in double.
#include "driver/lightswarm.h"

#include "driver/demo.h"
#include "driver/realmath.h"
#include "effects/light_s.h"

void lightswarm(float phase, SwarmTerm term, sdword amplitude, byte* target) {
    for (y = 0; y < 20; y = y + 1) {
        const float first = phase - y / 3;
        const double second = phase - y * 0.5;
        const double f = term == SwarmTerm::sine ? dsin(second) : dcos(second);
        wan = to_int(dcos(first) * 70 + f * 70);
        const float third = (phase - y / 5) * 2;
        wan2 = to_int(dsin(third) * amplitude);
        k = static_cast<float>(dfmod(y, 3));
        kisfeny_put(static_cast<int>(k), wan + 160, wan2 + 50, target);
    }
}
