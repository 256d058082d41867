#include "synth/voices/nextrandom.h"

namespace tonwerk {

std::int32_t randomseed = 1;

}  // namespace tonwerk
