// The renderer's draw list: the active graphics collected in tree order, drawing from
// the top-most opaque cover up, the clip of masks, redrawing only where the draw calls
// changed, reading the frame back. Its text and its pictures are in renderer_text.cpp and
// renderer_pictures.cpp.
#include "platform/renderer.h"

#include <SDL.h>

#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/engine.h"
#include "platform/font_cache.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/renderer_sdl.h"
#include "platform/scene.h"
#include "platform/window_output.h"

namespace plat {

void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void SdlDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}
void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}
void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

// --- the draw list ---

std::unique_ptr<Renderer> Renderer::Offscreen(Engine& engine, int width, int height) {
    SdlPtr<SDL_Surface> target(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target)
        throw std::runtime_error(std::string("renderer: cannot make the off-screen picture: ") +
                                 SDL_GetError());
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer)
        throw std::runtime_error(std::string("renderer: no software renderer: ") + SDL_GetError());
    return std::unique_ptr<Renderer>(new Renderer(engine, std::move(renderer), std::move(target)));
}

std::unique_ptr<Renderer> Renderer::ForWindow(Engine& engine, SDL_Window* window,
                                              FrameKeeping keeping) {
    if (keeping == FrameKeeping::Auto) AskForWindowKeepingPixels();
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer)
        throw std::runtime_error(std::string("renderer: no renderer for the window: ") +
                                 SDL_GetError());
    std::unique_ptr<Renderer> made(new Renderer(engine, std::move(renderer), nullptr));
    if (keeping == FrameKeeping::NotKept) made->outputKeepsPixels_ = false;
    return made;
}

Renderer::Renderer(Engine& engine, SdlPtr<SDL_Renderer> renderer, SdlPtr<SDL_Surface> target)
    : engine_(engine), target_(std::move(target)), renderer_(std::move(renderer)) {
    fonts_ = std::make_unique<FontCache>();
    InitImageLibrary();
    SDL_RendererInfo info{};
    canvasFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (target_)
        canvasFormat_ = target_->format->format;
    else if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.num_texture_formats > 0)
        canvasFormat_ = info.texture_formats[0];
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0)
        clipCutsExactly_ = std::string_view(info.name) != "software";
    blitsPictures_ = target_ || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    outputKeepsPixels_ = OutputKeepsPixels();
}

bool WindowKeepsPixels(std::string_view rendererName, std::string_view glRenderer) {
    // SDL's window surface (the software renderer's) is ours. Mesa's software rasterisers
    // keep the back buffer and copy it out at each swap; a GPU's swap hands back an older
    // buffer, or one whose contents are undefined, and so does the browser's WebGL canvas
    // unless it was made to keep them (window_output.h).
    if (rendererName == "software") return true;
    if (!rendererName.starts_with("opengl")) return false;
    return glRenderer.find("llvmpipe") != std::string_view::npos ||
           glRenderer.find("softpipe") != std::string_view::npos;
}

bool Renderer::OutputKeepsPixels() const {
    SDL_RendererInfo info{};
    if (target_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return target_ != nullptr;
    const std::string_view name = info.name;
    const char* gl = nullptr;
    if (name.starts_with("opengl") && SDL_GL_GetCurrentContext()) {
        if (const std::optional<bool> keeps = CurrentContextKeepsPixels()) return *keeps;
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        gl = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    }
    return WindowKeepsPixels(name, gl ? gl : "");
}

Renderer::~Renderer() = default;

Letterbox Renderer::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return Letterbox::Fit(w, h);
}

namespace {
// Whether `outer` holds all of `inner`.
bool Covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
long long Area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A frame redraws at most this many rectangles; more are merged.
constexpr std::size_t kMostDamageRects = 4;
}  // namespace

void Renderer::Draw() {
    ++frame_;
    engine_.tree().RunLayouts();  // a change made between frames
    SDL_Renderer* r = renderer_.get();
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(r, &outputW, &outputH);
    box_ = Letterbox::Fit(outputW, outputH);
    bool whole =
        std::exchange(redrawWhole_, false) || outputW != drawnWidth_ || outputH != drawnHeight_;
    drawnWidth_ = outputW;
    drawnHeight_ = outputH;
    drawList_.clear();
    Collect(engine_.sceneRoot(), std::nullopt);
    Collect(engine_.keptRoot(), std::nullopt);

    // Whatever lies under the top-most opaque picture over the whole canvas is never seen.
    const SDL_Rect canvas =
        PixelRect(box_, {-kDesignWidth / 2.0f, -kDesignHeight / 2.0f,
                         static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)});
    const SDL_Rect output{0, 0, outputW, outputH};
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = drawList_.size(); i-- > 0;) {
        const SDL_Rect pixels = PixelRect(box_, drawList_[i].rect);
        if (Covers(pixels, canvas) && IsOpaqueCover(drawList_[i])) {
            first = i;
            covered = Covers(pixels, output);
            break;
        }
    }
    cleared_ = !covered;
    graphicsDrawn_ = drawList_.size() - first;
    // Every call is decided first (label textures made, scaled copies chosen), then compared
    // with the last frame's.
    calls_.clear();
    for (std::size_t i = first; i < drawList_.size(); ++i) {
        const DrawItem& item = drawList_[i];
        DrawCall call;
        const bool draws = item.label ? PrepareLabel(*item.label, item.rect, call)
                                      : PrepareImage(*item.image, item.rect, call);
        if (!draws || !Place(call, item.clip)) continue;
        call.graphic = item.label ? Ref<Label>(*item.label).Key() : Ref<Image>(*item.image).Key();
        calls_.push_back(call);
    }
    drawnFrom_ = first;
    damage_.clear();
    whole = whole || cleared_ != lastCleared_ || !FindDamage();
    // An output that loses its pixels at a present is drawn whole, straight into it: a kept
    // canvas texture, copied out at each present, cost the browser more (its render target
    // switch waits on the GPU). Unchanged, nothing is drawn and the last frame stays shown.
    if (!outputKeepsPixels_) whole = whole || !damage_.empty();
    if (!whole && !clipCutsExactly_) GrowDamageAroundStretched();
    long long damaged = 0;
    for (const SDL_Rect& rect : damage_) damaged += Area(rect);
    // Most of the output is as cheap to draw whole.
    whole = whole || damaged * 2 > Area(output);
    if (whole) damage_.assign(1, output);
    whole_ = whole;
    drawnSincePresent_ = drawnSincePresent_ || !damage_.empty();

    SDL_RenderSetClipRect(r, nullptr);
    redrawnPixels_ = 0;
    for (const SDL_Rect& area : damage_) {
        redrawnPixels_ += Area(area);
        if (cleared_) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            if (whole) {
                SDL_RenderClear(r);
            } else {
                SDL_RenderSetClipRect(r, nullptr);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(r, &area);
            }
        }
        // Clipped to the area, unless drawn exactly as a whole redraw draws it.
        std::optional<SDL_Rect> set;
        bool setNone = true;
        for (const DrawCall& call : calls_) {
            if (!whole && !Overlap(call.reach, area)) continue;
            SDL_Rect clip = call.clip;
            bool none = !call.clipped;
            if (!whole && !(call.stretched && !clipCutsExactly_)) {
                SDL_IntersectRect(&area, call.clipped ? &call.clip : &output, &clip);
                none = false;
            }
            if (none != setNone || (!none && !(set && SameRect(*set, clip)))) {
                SDL_RenderSetClipRect(r, none ? nullptr : &clip);
                setNone = none;
                set = none ? std::nullopt : std::optional(clip);
            }
            Issue(call);
        }
        SDL_RenderSetClipRect(r, nullptr);
    }
    std::swap(calls_, lastCalls_);
    lastCleared_ = cleared_;
    ReleaseSpareLabels();
    ReleaseSparePictures();
}

bool Renderer::FindDamage() {
    const std::vector<DrawCall>& now = calls_;
    const std::vector<DrawCall>& before = lastCalls_;
    bool sameOrder = now.size() == before.size();
    for (std::size_t i = 0; sameOrder && i < now.size(); ++i)
        sameOrder = now[i].graphic == before[i].graphic;
    if (sameOrder) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].SameAs(before[i])) continue;
            AddDamage(before[i].reach);
            AddDamage(now[i].reach);
        }
        return true;
    }
    // Graphics came or went: those still drawn must keep their order, each changed one
    // counts where it was and where it is, each new or gone one where it is or was.
    std::unordered_map<std::uint64_t, std::size_t> wasAt;
    wasAt.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) wasAt.emplace(before[i].graphic, i);
    matched_.assign(before.size(), false);
    std::size_t lastMatch = 0;
    bool anyMatch = false;
    for (const DrawCall& call : now) {
        const auto it = wasAt.find(call.graphic);
        if (it == wasAt.end()) {
            AddDamage(call.reach);
            continue;
        }
        if (anyMatch && it->second < lastMatch) return false;
        lastMatch = it->second;
        anyMatch = true;
        matched_[it->second] = true;
        if (call.SameAs(before[it->second])) continue;
        AddDamage(before[it->second].reach);
        AddDamage(call.reach);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched_[i]) AddDamage(before[i].reach);
    return true;
}

void Renderer::AddDamage(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    // Merged with every rectangle it touches, or that it costs little more to draw with.
    SDL_Rect added = rect;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            const SDL_Rect both = Union(damage_[i], added);
            if (Overlap(damage_[i], added) || Area(both) <= Area(damage_[i]) + Area(added)) {
                added = both;
                damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    damage_.push_back(added);
    if (damage_.size() <= kMostDamageRects) return;
    // Too many: the pair that grows least when merged becomes one.
    std::size_t bestA = 0, bestB = 1;
    long long bestGrowth = -1;
    for (std::size_t a = 0; a < damage_.size(); ++a)
        for (std::size_t b = a + 1; b < damage_.size(); ++b) {
            const long long growth =
                Area(Union(damage_[a], damage_[b])) - Area(damage_[a]) - Area(damage_[b]);
            if (bestGrowth < 0 || growth < bestGrowth) {
                bestGrowth = growth;
                bestA = a;
                bestB = b;
            }
        }
    const SDL_Rect both = Union(damage_[bestA], damage_[bestB]);
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bestB));
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bestA));
    AddDamage(both);
}

void Renderer::GrowDamageAroundStretched() {
    for (SDL_Rect& area : damage_)
        for (bool grown = true; grown;) {
            grown = false;
            for (const DrawCall& call : calls_)
                if (call.stretched && Overlap(call.reach, area) && !Covers(area, call.reach)) {
                    area = Union(area, call.reach);
                    grown = true;
                }
        }
}

bool Renderer::Place(DrawCall& call, const std::optional<Rect>& clip) const {
    const SDL_Rect output{0, 0, drawnWidth_, drawnHeight_};
    // A pixel of margin: renderers round a fractional edge either way.
    const int x0 = static_cast<int>(std::floor(call.dst.x)) - 1;
    const int y0 = static_cast<int>(std::floor(call.dst.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(call.dst.x + call.dst.w)) + 1;
    const int y1 = static_cast<int>(std::ceil(call.dst.y + call.dst.h)) + 1;
    SDL_Rect reach{x0, y0, x1 - x0, y1 - y0};
    call.clipped = clip.has_value();
    if (call.clipped) {
        call.clip = PixelRect(box_, *clip);
        if (!SDL_IntersectRect(&reach, &call.clip, &reach)) return false;
    }
    if (!SDL_IntersectRect(&reach, &output, &call.reach)) return false;
    int textureW = 0, textureH = 0;
    if (call.texture) SDL_QueryTexture(call.texture, nullptr, nullptr, &textureW, &textureH);
    call.stretched = call.texture && (static_cast<int>(call.dst.w) != textureW ||
                                      static_cast<int>(call.dst.h) != textureH);
    return true;
}

void Renderer::Issue(const DrawCall& call) {
    SDL_Renderer* r = renderer_.get();
    const SDL_BlendMode mode = call.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (!call.texture) {
        SDL_SetRenderDrawBlendMode(r, mode);
        SDL_SetRenderDrawColor(r, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderFillRectF(r, &call.dst);
        return;
    }
    SDL_SetTextureBlendMode(call.texture, mode);
    SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
    SDL_SetTextureAlphaMod(call.texture, call.color.a);
    SDL_RenderCopyF(r, call.texture, nullptr, &call.dst);
}

void Renderer::Present() {
    if (target_) return;
    if (!drawnSincePresent_) return;  // the screen shows this frame already
    SDL_RenderPresent(renderer_.get());
    drawnSincePresent_ = false;
    ++framesPresented_;
}

namespace {
// Whether a graphic at `rect` may put a pixel inside `clip`, which is grown by
// `margin` on each side: what rounds onto the clip's edge still counts.
bool Meets(const Rect& clip, const Rect& rect, float margin) {
    return rect.left <= clip.left + clip.width + margin &&
           clip.left - margin <= rect.left + rect.width &&
           rect.bottom <= clip.bottom + clip.height + margin &&
           clip.bottom - margin <= rect.bottom + rect.height;
}
}  // namespace

void Renderer::Collect(Node& node, std::optional<Rect> clip) {
    if (!node.activeInHierarchy()) return;
    const Rect rect = node.WorldRect();
    // Outside its mask a graphic is neither drawn nor given a label texture.
    const float pixel = box_.scale > 0 ? 1 / box_.scale : 0;
    const bool shown = !clip || Meets(*clip, rect, pixel);
    const RectMask* mask = nullptr;
    const ListLayout* list = nullptr;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component* c = node.component(i);
        if (!mask) mask = dynamic_cast<const RectMask*>(c);
        if (!list) list = dynamic_cast<const ListLayout*>(c);
        if (!c->isActiveAndEnabled() || !shown) continue;
        if (auto* label = dynamic_cast<Label*>(c))
            drawList_.push_back({nullptr, label, rect, clip});
        else if (auto* image = dynamic_cast<Image*>(c))
            drawList_.push_back({image, nullptr, rect, clip});
    }
    if (mask && mask->isActiveAndEnabled()) {
        clip = clip ? Intersect(*clip, rect) : rect;
        // Nothing of the subtree shows; SDL would take an empty clip for none at all.
        const SDL_Rect pixels = PixelRect(box_, *clip);
        if (pixels.w <= 0 || pixels.h <= 0) return;
    }
    // A list tells which of its cells meet the clip, without a look at the others.
    if (clip && list) {
        const Rect area{clip->left - pixel, clip->bottom - pixel, clip->width + 2 * pixel,
                        clip->height + 2 * pixel};
        if (list->VisitCellsMeeting(area, [this, &clip](Node& cell) { Collect(cell, clip); }))
            return;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), clip);
}

bool Renderer::IsOpaqueCover(const DrawItem& item) {
    if (!item.image || item.clip) return false;
    if (ToSdl(item.image->color()).a != 255) return false;
    if (item.image->sprite().empty()) return true;
    const Picture& picture =
        PictureFor(item.image->sprite(), PixelRect(box_, item.rect), !InTween(item.image->node()));
    return !picture.failed && picture.opaque;
}

CanvasEdges Renderer::canvasEdges() {
    // Each edge row is followed at kEdgeSamples points across: every picture or rectangle
    // that reaches the row blends its own colour there over what is under it. Labels are
    // left out: glyphs are a small part of a row.
    const float halfWidth = kDesignWidth / 2.0f;
    const float step = static_cast<float>(kDesignWidth) / kEdgeSamples;
    const float inside = 0.5f / box_.scale;  // half an output pixel: the edge rows' middles
    const float rows[2] = {kDesignHeight / 2.0f - inside, -kDesignHeight / 2.0f + inside};
    CanvasEdges found;
    EdgeColour* edges[2] = {&found.top, &found.bottom};
    for (int edge = 0; edge < 2; ++edge) {
        edgeRow_.assign(kEdgeSamples, Color{0, 0, 0, 1});  // the clear's black
        for (std::size_t i = drawnFrom_; i < drawList_.size(); ++i) {
            const DrawItem& item = drawList_[i];
            if (!item.image || item.rect.width <= 0) continue;
            const Rect area = item.clip ? Intersect(item.rect, *item.clip) : item.rect;
            if (rows[edge] < area.bottom || rows[edge] > area.bottom + area.height) continue;
            const EdgeRow* own = nullptr;  // none: a rectangle, white before its tint
            if (!item.image->sprite().empty()) {
                // A picture that reaches past the edge is taken at its own edge row.
                const auto found = pictures_.find(item.image->sprite());
                if (found == pictures_.end() || found->second.failed) continue;
                own = edge == 0 ? &found->second.topRow : &found->second.bottomRow;
                if (own->empty()) continue;
            }
            const Color tint = item.image->color();
            for (int s = 0; s < kEdgeSamples; ++s) {
                const float x = -halfWidth + (s + 0.5f) * step;
                if (x < area.left || x > area.left + area.width) continue;
                const int at = std::clamp(
                    static_cast<int>((x - item.rect.left) / item.rect.width * kEdgeSamples), 0,
                    kEdgeSamples - 1);
                const Color c = own ? (*own)[at] : Color{1, 1, 1, 1};
                const float alpha = c.a * tint.a;
                Color& under = edgeRow_[s];
                under.r = under.r * (1 - alpha) + c.r * tint.r * tint.a;
                under.g = under.g * (1 - alpha) + c.g * tint.g * tint.a;
                under.b = under.b * (1 - alpha) + c.b * tint.b * tint.a;
            }
        }
        Color mean{0, 0, 0, 1};
        for (const Color& c : edgeRow_) {
            mean.r += c.r / kEdgeSamples;
            mean.g += c.g / kEdgeSamples;
            mean.b += c.b / kEdgeSamples;
        }
        const SDL_Color rounded = ToSdl(mean);
        *edges[edge] = {rounded.r, rounded.g, rounded.b};
    }
    return found;
}

ImageRgba Renderer::Capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    ImageRgba image = MakeImage(w, h);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    const bool read = w > 0 && h > 0 &&
                      SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                           image.rgba.data(), w * 4) == 0;
    if (!read) {
        Log::Error(std::string("renderer: cannot read the frame back: ") + SDL_GetError());
        return {};
    }
    return image;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Draw();
    const ImageRgba frame = Capture();
    return frame.w > 0 && SavePng(frame, path);
}

}  // namespace plat
