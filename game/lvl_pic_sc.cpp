/*
 * Turns a tap on a spot into a found difference, shows it on the spot and its twins, and has the
 * level panel count again. The found state lives in the spot alone: a twin hands its tap over, and
 * the spot sends its circle's alpha back through SetCircleAlpha. Twins enrol with their spot when
 * created, and the picture gathers its spots at its own creation, so both counts rest on that
 * list.
 */
#include "game/lvl_pic_sc.h"

#include "game/game_sound.h"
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
        SetCircleAlpha(0);
    else
        plat::Log::Error("CirclePreSc/OnCreated()/ 找不同点没有红圈图片：" + node().Path());
}

void CirclePreSc::AddTwin(SpotTwinSc& twin) {
    twins_.emplace_back(twin);
    // A twin made before its spot finds no circle there yet and gets 0; the spot's OnCreated then
    // sends 0 to it again.
    twin.ShowCircle(redCircle ? redCircle->color().a : 0);
}

void CirclePreSc::SetCircleAlpha(float alpha) {
    if (redCircle) redCircle->SetAlpha(alpha);
    for (const auto& twin : twins_)
        if (twin) twin->ShowCircle(alpha);
}

void CirclePreSc::ShowTip() {
    // A found circle must not fall from 1 back to the hint's 0.3.
    if (!haveFound && redCircle) SetCircleAlpha(HINT_ALPHA);
}

void CirclePreSc::OnTap() {
    if (haveFound) return;
    // Set before UpdateView, which counts it; a second tap, on the spot or on a twin, has already
    // returned above.
    haveFound = true;
    plat::PlaySound(sound::FOUND);
    if (redCircle) SetCircleAlpha(1);
    // The spot and its twins bounce together.
    std::vector<plat::Node*> bouncing{&node()};
    for (const auto& twin : twins_)
        if (twin) bouncing.push_back(&twin->node());
    for (plat::Node* n : bouncing) {
        n->SetLocalScale(plat::Vec3::All(FOUND_BOUNCE_SCALE));
        plat::tween::Scale(*n, plat::Vec3::One(), FOUND_BOUNCE_TIME).SetEase(plat::Ease::OutBounce);
    }
    if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) panel->UpdateView();
}

// ---------------- LvlPicSc ----------------

void LvlPicSc::OnCreated() {
    circlePreScs.clear();
    for (CirclePreSc* spot : node().GetComponentsInChildren<CirclePreSc>())
        circlePreScs.emplace_back(spot);
}

// A spot that is gone no longer counts as found but stays in totalWrongNum, so spots must live as
// long as their picture for it to pass.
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
    // The spot's own creation may come later in the tree: start hidden as it will.
    if (circle_) circle_->SetAlpha(0);
    if (CirclePreSc* spot = spot_.get())
        spot->AddTwin(*this);
    else
        plat::Log::Error("SpotTwinSc/OnCreated()/ 找不到对应的找不同点 " + spotPath_ + "：" +
                         node().Path());
}

void SpotTwinSc::OnTap() {
    if (CirclePreSc* spot = spot_.get()) spot->OnTap();
}

void SpotTwinSc::ShowCircle(float alpha) {
    if (plat::Image* own = circle_.get()) own->SetAlpha(alpha);
}
