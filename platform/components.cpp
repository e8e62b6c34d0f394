/*
 * Hands the platform's own component types to RegisterComponent; Engine's constructor calls this,
 * so it runs once per engine and before that engine can load a scene.
 */
#include "platform/input.h"
#include "platform/pool.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace plat {

void RegisterPlatformComponents() {
    RegisterComponent<ObjectPool>();
    RegisterComponent<Image>();
    RegisterComponent<Text>();
    RegisterComponent<RichText>();
    RegisterComponent<Button>();
    RegisterComponent<Toggle>();
    RegisterComponent<RectMask>();
    RegisterComponent<ScrollView>();
    RegisterComponent<ListLayout>();
    RegisterComponent<BackKeyBtn>();
}

}  // namespace plat
