#pragma once
#include <memory>

#include "framework/cfg_mgr_parent.h"

// The configuration manager the game ships; it reads no table.
class CfgMgrExample : public CfgMgrParent {
  public:
    // Made on the first call and kept for the run.
    static CfgMgrExample& Ins() {
        if (!_ins) _ins = std::make_unique<CfgMgrExample>();
        return *_ins;
    }

    void Init() {}

  private:
    static inline std::unique_ptr<CfgMgrExample> _ins;
};
