#include "game/lvl_pic_sc.h"

#include "game/level_panel.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "ui/ui_mgr.h"

namespace {
constexpr float FOUND_BOUNCE_SCALE = 5;
constexpr float FOUND_BOUNCE_TIME = 0.5f;

// The first image on the node or below it, active nodes only.
plat::Image* FirstImage(const plat::Node& node) {
    return node.GetComponentInChildren<plat::Image>();
}
}  // namespace

// ---------------- CirclePreSc ----------------

void CirclePreSc::OnCreated() {
    redCircle = FirstImage(node());
    if (redCircle)
        redCircle->SetAlpha(0);
    else
        plat::Log::Error("CirclePreSc/OnCreated()/ 找不同点没有红圈图片：" + node().Path());
}

void CirclePreSc::ShowTip() {
    if (!haveFound && redCircle) redCircle->SetAlpha(HINT_ALPHA);
}

void CirclePreSc::OnTap() {
    if (haveFound) return;
    haveFound = true;
    if (redCircle) redCircle->SetAlpha(1);
    node().SetLocalScale(plat::Vec3::All(FOUND_BOUNCE_SCALE));
    plat::tween::Scale(node(), plat::Vec3::One(), FOUND_BOUNCE_TIME).SetEase(plat::Ease::OutBounce);
    if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) panel->UpdateView();
}

// ---------------- LvlPicSc ----------------

void LvlPicSc::OnCreated() {
    circlePreScs.clear();
    for (CirclePreSc* spot : node().GetComponentsInChildren<CirclePreSc>())
        circlePreScs.emplace_back(spot);
}

int LvlPicSc::foundNum() const {
    int found = 0;
    for (const auto& spot : circlePreScs)
        if (spot && spot->haveFound) ++found;
    return found;
}

void LvlPicSc::ShowTip() {
    for (const auto& spot : circlePreScs)
        if (spot) spot->ShowTip();
}

// ---------------- SpotTwinSc ----------------

void SpotTwinSc::Configure(const nlohmann::json& settings) {
    spotPath_ = settings.value("spot", spotPath_);
}

nlohmann::json SpotTwinSc::Settings() const {
    return {{"spot", spotPath_}};
}

void SpotTwinSc::OnCreated() {
    circle_ = FirstImage(node());
    // The spot path starts at the level's root: the nearest ancestor with the picture.
    plat::Node* root = node().parent();
    while (root && !root->GetComponent<LvlPicSc>()) root = root->parent();
    plat::Node* spotNode = root ? root->Find(spotPath_) : nullptr;
    spot_ = spotNode ? spotNode->GetComponent<CirclePreSc>() : nullptr;
    if (!spot_)
        plat::Log::Error("SpotTwinSc/OnCreated()/ 找不到对应的找不同点 " + spotPath_ + "：" +
                         node().Path());
    // The spot's own creation may come later in the tree: start hidden as it will.
    if (circle_) circle_->SetAlpha(0);
}

void SpotTwinSc::OnTap() {
    if (CirclePreSc* spot = spot_.get()) spot->OnTap();
    MirrorSpot();
}

void SpotTwinSc::MirrorSpot() {
    const CirclePreSc* spot = spot_.get();
    if (!spot) return;
    if (plat::Image* own = circle_.get(); own && spot->circle())
        own->SetAlpha(spot->circle()->color().a);
    node().SetLocalScale(spot->node().localScale());
}
