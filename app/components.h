#pragma once
// Makes every component of the game creatable from resources: the executable's
// own and those of every library below it.

namespace app {

void RegisterComponents();

}  // namespace app
