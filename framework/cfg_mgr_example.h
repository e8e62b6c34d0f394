#pragma once
#include "framework/cfg_mgr_parent.h"
#include "framework/singletons.h"

// The configuration manager the game ships; it reads no table. Made on the
// first Ins() and kept for the run.
class CfgMgrExample : public CfgMgrParent, public VSingleton<CfgMgrExample> {
  public:
    void Init() {}
};
