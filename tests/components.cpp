// Every test may build any resource of the game.
#include "app/components.h"

namespace {
const bool kRegistered = (app::RegisterComponents(), true);
}  // namespace
