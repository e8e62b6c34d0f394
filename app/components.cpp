/*
 * Registers the game's components, then the click counter that the executable adds.
 */
#include "app/components.h"

#include "app/click_counter.h"
#include "game/components.h"
#include "platform/resources.h"

namespace app {

void RegisterComponents() {
    RegisterGameComponents();
    plat::RegisterComponent<ClickCounterSc>();
}

}  // namespace app
