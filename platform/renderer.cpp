// The renderer's draw list: the active graphics collected in tree order, drawing from
// the top-most opaque cover up, the clip of masks, reading the frame back. Its text and
// its pictures are in renderer_text.cpp and renderer_pictures.cpp.
#include "platform/renderer.h"

#include <SDL.h>

#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/font_cache.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/renderer_sdl.h"
#include "platform/scene.h"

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

std::unique_ptr<Renderer> Renderer::ForWindow(Engine& engine, SDL_Window* window) {
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer)
        throw std::runtime_error(std::string("renderer: no renderer for the window: ") +
                                 SDL_GetError());
    return std::unique_ptr<Renderer>(new Renderer(engine, std::move(renderer), nullptr));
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
}  // namespace

void Renderer::Draw() {
    ++frame_;
    box_ = letterbox();
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
    drawList_.clear();
    Collect(engine_.sceneRoot(), std::nullopt);
    Collect(engine_.keptRoot(), std::nullopt);

    // Whatever lies under the top-most opaque picture over the whole canvas is never seen.
    const SDL_Rect canvas =
        PixelRect(box_, {-kDesignWidth / 2.0f, -kDesignHeight / 2.0f,
                         static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)});
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = drawList_.size(); i-- > 0;) {
        const SDL_Rect pixels = PixelRect(box_, drawList_[i].rect);
        if (Covers(pixels, canvas) && IsOpaqueCover(drawList_[i])) {
            first = i;
            covered = Covers(pixels, {0, 0, outputW, outputH});
            break;
        }
    }
    SDL_Renderer* r = renderer_.get();
    SDL_RenderSetClipRect(r, nullptr);
    cleared_ = !covered;
    if (cleared_) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    graphicsDrawn_ = drawList_.size() - first;
    const std::optional<Rect>* clip = nullptr;
    for (std::size_t i = first; i < drawList_.size(); ++i) {
        const DrawItem& item = drawList_[i];
        if (!clip || *clip != item.clip) {
            SetClip(item.clip);
            clip = &item.clip;
        }
        if (item.label)
            DrawLabel(*item.label, item.rect);
        else
            DrawImage(*item.image, item.rect);
    }
    SDL_RenderSetClipRect(r, nullptr);
    std::erase_if(labels_, [](const auto& entry) { return !entry.second.label; });
    ReleaseSparePictures();
}

void Renderer::Present() {
    if (!target_) SDL_RenderPresent(renderer_.get());
}

void Renderer::Collect(Node& node, std::optional<Rect> clip) {
    if (!node.activeInHierarchy()) return;
    const Rect rect = node.WorldRect();
    const RectMask* mask = nullptr;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component* c = node.component(i);
        if (!mask) mask = dynamic_cast<const RectMask*>(c);
        if (!c->isActiveAndEnabled()) continue;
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
    for (std::size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), clip);
}

bool Renderer::IsOpaqueCover(const DrawItem& item) {
    if (!item.image || item.clip) return false;
    if (ToSdl(item.image->color()).a != 255) return false;
    if (item.image->sprite().empty()) return true;
    const Picture& picture = PictureFor(item.image->sprite());
    return picture.texture && picture.opaque;
}

void Renderer::SetClip(const std::optional<Rect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return;
    }
    const SDL_Rect pixels = PixelRect(box_, *clip);
    SDL_RenderSetClipRect(renderer_.get(), &pixels);
}

ImageRgba Renderer::Capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    ImageRgba image = MakeImage(w, h);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0) {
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
