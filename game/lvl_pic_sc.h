#pragma once
// A level picture and its spots. The picture's root carries LvlPicSc; each
// difference is a spot node with CirclePreSc, whose red circle encodes its look
// by alpha: 0 hidden, 0.3 hinted, 1 found. A SpotTwinSc is the tap area over
// the same place in the other copy of the picture: it counts for its spot, and
// the spot shows its circle and bounce on the twin too.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"

class SpotTwinSc;

class CirclePreSc : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(CirclePreSc)
  public:
    static constexpr float HINT_ALPHA = 0.3f;

    bool haveFound = false;

    // Shows the circle faintly while the spot is not found.
    void ShowTip();
    // The spot is found: circle shown, bounce from 5 to 1, the level panel's counter refreshed.
    void OnTap() override;
    void OnCreated() override;

    // The circle's look; null without a circle.
    const plat::Image* circle() const { return redCircle.get(); }
    // From now on the twin shows what this spot shows.
    void AddTwin(SpotTwinSc& twin);

  private:
    void SetCircleAlpha(float alpha);

    plat::Ref<plat::Image> redCircle;
    std::vector<plat::Ref<SpotTwinSc>> twins_;
};

class LvlPicSc : public plat::Component {
    SPOT_COMPONENT(LvlPicSc)
  public:
    int totalWrongNum() const { return static_cast<int>(circlePreScs.size()); }
    // Counted afresh at every read.
    int foundNum() const;
    // Shows every unfound spot faintly.
    void ShowTip();
    void OnCreated() override;

  private:
    std::vector<plat::Ref<CirclePreSc>> circlePreScs;
};

class SpotTwinSc : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(SpotTwinSc)
  public:
    // Path of the spot's node from the level's root, "Bottom/Spot1".
    const std::string& spotPath() const { return spotPath_; }

    void OnTap() override;
    void OnCreated() override;
    void Configure(const nlohmann::json& settings) override;
    nlohmann::json Settings() const override;

    // Shows the spot's circle at this alpha (no circle of its own: nothing to show).
    void ShowCircle(float alpha);

  private:
    std::string spotPath_;
    plat::Ref<CirclePreSc> spot_;
    plat::Ref<plat::Image> circle_;
};
