// The light swarm: twenty light sprites along moving curves, drawn over a
// frame in several scenes.
#pragma once
#include "platform/types.h"

// The term that joins the cosine in the sprites' horizontal position.
enum class SwarmTerm { sine, cosine };

// Adds the 20 sprites for phase `phase` to `target` (a work buffer). Uses
// and leaves the show's variables y, k, wan and wan2 as the scenes do.
void lightswarm(float phase, SwarmTerm term, sdword amplitude, byte* target);
