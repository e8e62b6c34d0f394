#pragma once
// Zoom and pan of a level picture, and the mark of a miss. Both copies always show
// the same part of the picture, each inside its own frame: when the picture is
// created, each copy (a child of the root with a picture) clips its children and
// draws its picture on a new first child "Pic", which also takes the taps that hit
// no spot. Zooming places and sizes the copies' children, never scales them: a
// spot's scale belongs to its found bounce, and a tap hits a spot where it is drawn.
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"

class PicZoomSc : public plat::Component, public plat::GestureReceiver {
    SPOT_COMPONENT(PicZoomSc)
  public:
    static constexpr float MAX_ZOOM = 3;
    static constexpr const char* PIC_NAME = "Pic";
    static constexpr const char* MISS_MARK_NAME = "MissMark";
    static constexpr const char* MISS_MARK_SPRITE = "Vantle/Img/MissMark";
    static constexpr float MISS_MARK_SIZE = 90;
    // The mark is gone within half a second.
    static constexpr float MISS_MARK_TIME = 0.45f;

    float zoom() const { return zoom_; }
    // How far the shown part is shifted, in fractions of a copy's size.
    plat::Vec2 pan() const { return pan_; }

    void OnCreated() override;
    void OnDrag(plat::Vec2 delta) override;
    void OnZoom(plat::Vec2 at, float factor) override;
    // Back to 1x; at 1x a double tap is two taps.
    bool OnDoubleTap(plat::Vec2 at) override;

    // A tap on a copy that hit no spot: a cross there, shaking softly as it fades.
    void ShowMiss(plat::Node& copy, plat::Vec2 at);

  private:
    struct Piece {
        plat::Ref<plat::Node> node;
        plat::Vec2 position;  // at 1x, from the copy's centre
        plat::Vec2 size;      // at 1x
        float shake = 0;      // sideways, in 1x units
    };
    struct Copy {
        plat::Ref<plat::Node> node;
        plat::Vec2 size;
        std::vector<Piece> pieces;
    };

    void Wrap(plat::Node& copy);
    void ClampPan();
    void Apply();
    void Place(const Copy& copy, const Piece& piece) const;
    // The copy under a point, or the nearest one.
    Copy* CopyAt(plat::Vec2 at);
    // A point on the screen in 1x units from the copy's centre.
    plat::Vec2 ToPicture(const Copy& copy, plat::Vec2 at) const;

    std::vector<Copy> copies_;
    float zoom_ = 1;
    plat::Vec2 pan_{};
};

// On a copy's "Pic": a tap here missed every spot.
class MissTapSc : public plat::Component, public plat::TapReceiver {
    SPOT_COMPONENT(MissTapSc)
  public:
    void OnTap() override;
};
