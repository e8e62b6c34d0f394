#pragma once
// Base of a numbered sequence of steps. The concrete manager T decides in its
// overrides what each step shows; SpecialStepEnumType lists the special
// events it understands. Main thread only.
#include <type_traits>

#include "framework/singletons.h"

template <class T, class SpecialStepEnumType>
requires std::is_enum_v<SpecialStepEnumType>
class StepMgr : public VSingleton<T> {
  public:
    int CurrId = 0;  // the current step; only grows

    virtual ~StepMgr() = default;

    // Starts the current step; calling it again starts the same step once more.
    virtual void Init() { StepStart(); }
    // Presents step CurrId; the end of a sequence shows as a CurrId past its last step.
    virtual void StepStart() {}
    // Moves on to the next step.
    virtual void StepEnd() {
        ++CurrId;
        StepStart();
    }
    virtual void OnSpecialStepEnd(SpecialStepEnumType specialStepType) { (void)specialStepType; }
};
