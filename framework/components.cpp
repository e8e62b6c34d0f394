/*
 * Hands two component classes to the platform's registry, one call for each.
 */
#include "framework/components.h"

#include "framework/demo_step_mgr.h"
#include "framework/strength_go_sc.h"
#include "platform/resources.h"

void RegisterFrameworkComponents() {
    plat::RegisterComponent<DemoMainParSc>();
    plat::RegisterComponent<StrengthGOSc>();
}
