/*
 * Keeps one zoom factor and one pan for a level picture and lays out the children of its copies
 * from them. Setup records each child's place and size at 1x, and a gesture changes zoom and pan,
 * clamps the pan and recomputes the children from those records, so rounding never builds up. Pan
 * is a fraction of a copy's size, which lets copies of different sizes show the same part. A tap
 * that reaches the picture itself adds a fading mark as one more recorded child, then counts a
 * miss on the level panel.
 */
#include "game/pic_zoom_sc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/game_sound.h"
#include "game/level_panel.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "ui/ui_mgr.h"

namespace {
// The soft shake of a miss mark: a few swings, dying out as the mark fades.
constexpr float MISS_SHAKE = 7;
constexpr float MISS_SWINGS = 3;

plat::Vec2 Flat(plat::Vec3 v) {
    return {v.x, v.y};
}
}  // namespace

// ---------------- PicZoomSc ----------------

void PicZoomSc::OnCreated() {
    // Wrapping adds nodes under the copies, not under this root, so the list being walked here
    // does not change.
    copies_.clear();
    for (plat::Node* child : node().Children())
        if (child->GetComponent<plat::Image>()) Wrap(*child);
    if (copies_.empty())
        plat::Log::Error("PicZoomSc/OnCreated()/ 关卡图片没有可缩放的图：" + node().Path());
}

void PicZoomSc::Wrap(plat::Node& copy) {
    auto* picture = copy.GetComponent<plat::Image>();
    plat::Node& pic = copy.AddChild(PIC_NAME);
    pic.SetAsFirstSibling();
    pic.SetSize(copy.size());
    auto& image = pic.AddComponent<plat::Image>();
    image.SetSprite(picture->sprite());
    image.SetColor(picture->color());
    image.raycastTarget = true;  // a tap that reaches the picture missed every spot
    // OnTap climbs from here to the copy and then to the root, so this node must stay a direct
    // child of the copy.
    pic.AddComponent<MissTapSc>();
    // The copy's own picture would stand outside the frame when zoomed.
    picture->SetEnabled(false);
    copy.AddComponent<plat::RectMask>();

    // Taken after "Pic" is added, so the picture is itself a piece and zooms with the spots. These
    // values are the 1x base, so zoom must still be 1 here.
    Copy entry{plat::Ref<plat::Node>(copy), copy.size(), {}};
    for (plat::Node* child : copy.Children())
        entry.pieces.push_back(
            {plat::Ref<plat::Node>(child), Flat(child->localPosition()), child->size(), 0});
    copies_.push_back(std::move(entry));
}

void PicZoomSc::ClampPan() {
    // The picture always covers its frame.
    const float reach = (zoom_ - 1) / 2;
    pan_.x = std::clamp(pan_.x, -reach, reach);
    pan_.y = std::clamp(pan_.y, -reach, reach);
}

// The shake is added before the zoom, so it grows with the picture. ToPicture inverts this mapping
// without the shake; change the two together.
void PicZoomSc::Place(const Copy& copy, const Piece& piece) const {
    plat::Node* n = piece.node.get();
    if (!n) return;
    const float x = zoom_ * (piece.position.x + piece.shake) + pan_.x * copy.size.x;
    const float y = zoom_ * piece.position.y + pan_.y * copy.size.y;
    n->SetLocalPosition({x, y, n->localPosition().z});
    n->SetSize({piece.size.x * zoom_, piece.size.y * zoom_});
}

void PicZoomSc::Apply() {
    for (Copy& copy : copies_) {
        // Faded marks destroy their nodes but leave their pieces behind, which are dropped here.
        std::erase_if(copy.pieces, [](const Piece& p) { return !p.node; });
        for (const Piece& piece : copy.pieces) Place(copy, piece);
    }
}

// Null only when no copy's node is left. The pointer leads into copies_, so it must not be kept.
PicZoomSc::Copy* PicZoomSc::CopyAt(plat::Vec2 at) {
    Copy* nearest = nullptr;
    float best = 0;
    for (Copy& copy : copies_) {
        const plat::Node* n = copy.node.get();
        if (!n) continue;
        if (n->WorldRect().Contains(at)) return &copy;
        const float distance = (Flat(n->worldPosition()) - at).Length();
        if (!nearest || distance < best) {
            nearest = &copy;
            best = distance;
        }
    }
    return nearest;
}

plat::Vec2 PicZoomSc::ToPicture(const Copy& copy, plat::Vec2 at) const {
    const plat::Node& n = *copy.node;
    const plat::Vec3 centre = n.worldPosition();
    const plat::Vec3 scale = n.worldScale();
    const float ux = (at.x - centre.x) / scale.x, uy = (at.y - centre.y) / scale.y;
    return {(ux - pan_.x * copy.size.x) / zoom_, (uy - pan_.y * copy.size.y) / zoom_};
}

void PicZoomSc::OnDrag(plat::Vec2 delta) {
    if (copies_.empty() || !copies_.front().node || zoom_ <= 1) return;
    const Copy& copy = copies_.front();
    const plat::Vec3 scale = copy.node->worldScale();
    // Screen distance becomes a fraction of the copy: 50 over a copy 400 wide at world scale 0.5
    // pans by 0.25.
    pan_.x += delta.x / (scale.x * copy.size.x);
    pan_.y += delta.y / (scale.y * copy.size.y);
    ClampPan();
    Apply();
}

void PicZoomSc::OnZoom(plat::Vec2 at, float factor) {
    Copy* copy = CopyAt(at);
    if (!copy) return;
    // The point of the picture under the finger stays under it.
    const plat::Vec2 held = ToPicture(*copy, at);
    // The finger's offset from the copy's centre, before the zoom changes. With a width of 400, a
    // point held at 100 and zoom going from 1 to 2, the new pan is (100 - 200) / 400 = -0.25,
    // which draws that point at 100 again.
    const float shownX = held.x * zoom_ + pan_.x * copy->size.x;
    const float shownY = held.y * zoom_ + pan_.y * copy->size.y;
    zoom_ = std::clamp(zoom_ * factor, 1.0f, MAX_ZOOM);
    pan_ = {(shownX - held.x * zoom_) / copy->size.x, (shownY - held.y * zoom_) / copy->size.y};
    ClampPan();
    Apply();
}

bool PicZoomSc::OnDoubleTap(plat::Vec2) {
    if (zoom_ <= 1) return false;
    zoom_ = 1;
    pan_ = {};
    Apply();
    return true;
}

void PicZoomSc::ShowMiss(plat::Node& copyNode, plat::Vec2 at) {
    // Matched by identity, since the mark belongs in the frame that was tapped, unlike a zoom,
    // which takes the nearest copy.
    const auto it = std::find_if(copies_.begin(), copies_.end(),
                                 [&copyNode](const Copy& c) { return c.node.get() == &copyNode; });
    if (it == copies_.end()) return;
    plat::PlaySound(sound::MISS);
    plat::Node& mark = copyNode.AddChild(MISS_MARK_NAME);
    auto& image = mark.AddComponent<plat::Image>();
    image.SetSprite(MISS_MARK_SPRITE);
    image.raycastTarget = false;
    it->pieces.push_back(
        {plat::Ref<plat::Node>(mark), ToPicture(*it, at), {MISS_MARK_SIZE, MISS_MARK_SIZE}, 0});
    Place(*it, it->pieces.back());

    // A step has no owner: the tween follows the mark, which may outlive this component.
    const plat::Ref<PicZoomSc> self(this);
    const plat::Ref<plat::Node> markRef(mark);
    auto step = [self, markRef](float t) {
        plat::Node* m = markRef.get();
        if (!self || !m) return;
        if (auto* img = m->GetComponent<plat::Image>()) img->SetAlpha(1 - t);
        // Looked up afresh at each step, because a new mark or Apply can move the pieces in their
        // vector and leave a kept pointer dangling.
        for (Copy& copy : self->copies_)
            for (Piece& piece : copy.pieces)
                if (piece.node == markRef) {
                    // The swing shrinks with the alpha: at t = 1/12 the sine peaks and the offset
                    // is 7 * 11/12, about 6.4.
                    piece.shake = MISS_SHAKE * (1 - t) *
                                  std::sin(t * MISS_SWINGS * 2 * std::numbers::pi_v<float>);
                    self->Place(copy, piece);
                }
    };
    plat::tween::Float(
        tree().tweens(), [] { return 0.0f; }, step, 1, MISS_MARK_TIME)
        .SetEase(plat::Ease::Linear)
        .SetTarget(plat::Ref<plat::Object>(mark))
        .OnComplete([markRef] {
            if (plat::Node* m = markRef.get()) m->Destroy();
        });
}

// ---------------- MissTapSc ----------------

void MissTapSc::OnTap() {
    plat::Node* copy = node().parent();
    plat::Node* root = copy ? copy->parent() : nullptr;
    PicZoomSc* zoom = root ? root->GetComponent<PicZoomSc>() : nullptr;
    if (!zoom) return;
    zoom->ShowMiss(*copy, tree().input().tapPosition());
    // Reaches the panel as a spot does, through the panel manager.
    if (LevelPanel* panel = UIMgr::GU<LevelPanel>()) panel->CountMiss();
}
