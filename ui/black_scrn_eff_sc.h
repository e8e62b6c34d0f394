#pragma once
// The screen fade: a black layer over the UI fades in over 1 s, runs
// darkestAct at the darkest moment, and fades out over 1 s. Lives on the
// pooled item "BlackScreenEff".
#include <functional>

#include "platform/scene.h"
#include "platform/widgets.h"

class BlackScrnEffSc : public plat::Component {
    SPOT_COMPONENT(BlackScrnEffSc)
  public:
    // Run once when the screen is fully black; cleared at the end of the fade.
    static inline std::function<void()> darkestAct;

    // Spawns the fade under the UI root; the node does the rest.
    static void Show();

    plat::Ref<plat::Image> img;

    // Every spawn starts the fade.
    void OnEnabled() override;

  private:
    void FadeOut();
};
