#pragma once
// The first step both panel managers share: clone "Vantle/Prefab/UIPanel/<name>"
// under the UI root and find the panel on the clone's root node.
#include <string>

#include "platform/scene.h"
#include "ui/base_panel.h"

// The panel of a fresh clone (its OnCreate has run), still under `canvas`.
// Null when the root, the resource or the panel is missing, with the loader's
// log lines prefixed by `owner` ("UIMgr"); a clone without a panel is destroyed.
BasePanel* ClonePanelResource(const std::string& owner, const std::string& name,
                              plat::Node* canvas);
