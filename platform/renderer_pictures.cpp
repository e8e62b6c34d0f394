// The renderer's pictures: loaded once per path and kept while drawn (spare ones up to a
// budget), opaque ones in the canvas's format where drawing is a blit, and in a window a
// pre-scaled copy of a picture, opaque or blended, shown smaller than it was drawn (read
// straight from its file at that size, where it can be, without the whole picture).
#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/png_shrink.h"
#include "platform/renderer_sdl.h"
#include "platform/resources.h"

namespace plat {

Renderer::EdgeRow Renderer::EdgeRowOf(const std::uint8_t* rgba, int width) {
    EdgeRow row(kEdgeSamples, Color{0, 0, 0, 0});
    for (int s = 0; s < kEdgeSamples; ++s) {
        // A picture narrower than the samples gives each the pixel under its middle.
        const int from = std::min(width - 1, s * width / kEdgeSamples);
        const int to = std::max(from + 1, (s + 1) * width / kEdgeSamples);
        double r = 0, g = 0, b = 0, a = 0;
        for (const std::uint8_t* p = rgba + from * 4; p < rgba + to * 4; p += 4) {
            const double alpha = p[3] / 255.0;
            r += p[0] * alpha;
            g += p[1] * alpha;
            b += p[2] * alpha;
            a += alpha;
        }
        const double n = 255.0 * (to - from);
        row[s] = {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n),
                  static_cast<float>(a * 255 / n)};
    }
    return row;
}

Renderer::EdgeRow Renderer::EdgeRowOf(SDL_Surface* surface, int y) {
    SdlPtr<SDL_Surface> row(
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, 1, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(surface, &mode);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);  // copied as it is, alpha and all
    SDL_Rect from{0, y, surface->w, 1};
    const bool copied = row && SDL_BlitSurface(surface, &from, row.get(), nullptr) == 0;
    SDL_SetSurfaceBlendMode(surface, mode);
    if (!copied) return {};
    return EdgeRowOf(static_cast<const std::uint8_t*>(row->pixels), surface->w);
}

bool Renderer::PrepareImage(const Image& image, const Rect& rect, DrawCall& call) {
    const SDL_Color color = ToSdl(image.color());
    if (color.a == 0 || rect.width <= 0 || rect.height <= 0) return false;
    const Vec2 topLeft = box_.ToOutput({rect.left, rect.bottom + rect.height});
    call.dst = {topLeft.x, topLeft.y, rect.width * box_.scale, rect.height * box_.scale};
    call.color = color;
    // Opaque drawing skips blending, which is slow in software.
    if (image.sprite().empty()) {
        call.blend = color.a != 255;
        return true;
    }
    const SDL_Rect pixels = PixelRect(box_, rect);
    Picture& picture = PictureFor(image.sprite(), pixels, !InTween(image.node()));
    if (picture.failed) return false;
    SDL_Texture* scaled = ScaledPicture(picture, image.sprite(), pixels);
    // Read at the size it was first shown at, and now shown at another one.
    if (!scaled && !picture.texture && !LoadWhole(picture, image.sprite())) return false;
    call.texture = scaled ? scaled : picture.texture.get();
    call.textureSerial = scaled ? picture.scaledSerial : picture.serial;
    call.blend = !(picture.opaque && color.a == 255);
    if (scaled)
        call.dst = {static_cast<float>(pixels.x), static_cast<float>(pixels.y),
                    static_cast<float>(pixels.w), static_cast<float>(pixels.h)};
    return true;
}

SDL_Texture* Renderer::ScaledPicture(Picture& picture, const std::string& path,
                                     const SDL_Rect& pixels) {
    // Off-screen drawing stays exact; a picture shown larger than drawn would only grow in
    // memory.
    if (target_ || picture.scaleFailed || pixels.w <= 0 || pixels.h <= 0 ||
        pixels.w > picture.width || pixels.h > picture.height ||
        (pixels.w == picture.width && pixels.h == picture.height))
        return nullptr;
    if (picture.scaled && picture.scaledWidth == pixels.w && picture.scaledHeight == pixels.h) {
        picture.scaledUsed = frame_;
        return picture.scaled.get();
    }
    if (picture.wantedWidth != pixels.w || picture.wantedHeight != pixels.h) {
        picture.wantedWidth = pixels.w;
        picture.wantedHeight = pixels.h;
        picture.wantedSince = frame_;
        return nullptr;
    }
    if (picture.wantedSince == frame_ || (picture.scaled && picture.scaledUsed + 1 >= frame_))
        return nullptr;

    // Decoded again rather than kept: the scaled copy is all a window needs. A blended one
    // is filtered with straight alpha in the format it loads in, as SDL's own stretch does
    // (a software window draws the copy exactly as the stretch; premultiplied filtering
    // differed by up to 34 a channel at soft edges, another format by 2 through its blend).
    if (Shrunk shrunk = ShrunkTexture(picture, path, pixels); shrunk.texture) {
        KeepScaled(picture, std::move(shrunk.texture), pixels);
        return picture.scaled.get();
    }
    SdlPtr<SDL_Surface> source = LoadPictureFile(path);
    if (picture.opaque)
        source = InCanvasFormat(std::move(source));
    else if (source && source->format->BytesPerPixel != 4)
        source.reset(SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SdlPtr<SDL_Surface> fitted(
        source ? SDL_CreateRGBSurfaceWithFormat(0, pixels.w, pixels.h, 32, source->format->format)
               : nullptr);
    SdlPtr<SDL_Texture> texture;
    if (fitted && SDL_SoftStretchLinear(source.get(), nullptr, fitted.get(), nullptr) == 0)
        texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), fitted.get()));
    if (!texture) {
        Log::Error("renderer: picture not scaled, drawn stretched: " + path + ": " +
                   SDL_GetError());
        picture.scaleFailed = true;
        return nullptr;
    }
    KeepScaled(picture, std::move(texture), pixels);
    return picture.scaled.get();
}

void Renderer::KeepScaled(Picture& picture, SdlPtr<SDL_Texture> texture, const SDL_Rect& pixels) {
    picture.bytes -= static_cast<std::size_t>(picture.scaledWidth) * picture.scaledHeight * 4;
    picture.scaled = std::move(texture);
    picture.scaledSerial = ++texturesMade_;
    picture.scaledWidth = pixels.w;
    picture.scaledHeight = pixels.h;
    picture.scaledUsed = frame_;
    picture.bytes += static_cast<std::size_t>(pixels.w) * pixels.h * 4;
    ++picturesScaled_;
}

Renderer::Shrunk Renderer::ShrunkTexture(const Picture& picture, const std::string& path,
                                         const SDL_Rect& pixels) {
    Shrunk made;
    if (picture.memoryId != 0) return made;  // no file to read
    std::optional<ShrunkPicture> read =
        LoadPngShrunk(engine_.resources().FilePath(path, ".png"), pixels.w, pixels.h);
    if (!read) return made;
    // RGBA, as SDL_image loads the picture: a blended copy draws as one scaled from it.
    SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        read->rgba.data(), read->w, read->h, 32, read->w * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface && read->opaque && blitsPictures_) surface = InCanvasFormat(std::move(surface));
    if (surface) made.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
    made.fileWidth = read->fileW;
    made.fileHeight = read->fileH;
    made.opaque = read->opaque;
    made.topRow = EdgeRowOf(read->rgba.data(), read->w);
    made.bottomRow = EdgeRowOf(read->rgba.data() + (read->h - 1) * read->w * 4, read->w);
    return made;
}

void Renderer::ReleaseSparePictures() {
    const MemoryPictures& memory = engine_.resources().memoryPictures();
    std::erase_if(pictures_, [&memory](const auto& entry) {
        return entry.second.memoryId != 0 && memory.IdOf(entry.first) != entry.second.memoryId;
    });
    auto spare = [this](const auto& entry) {
        return entry.second.lastDrawn != frame_ && entry.second.memoryId == 0;
    };
    std::size_t spareBytes = 0;
    for (const auto& entry : pictures_)
        if (spare(entry)) spareBytes += entry.second.bytes;
    while (spareBytes > kSparePictureBytes) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (spare(*it) &&
                (oldest == pictures_.end() || it->second.lastDrawn < oldest->second.lastDrawn))
                oldest = it;
        spareBytes -= oldest->second.bytes;
        pictures_.erase(oldest);
    }
}

namespace {
// Read in place: a copy of a full-screen picture costs start-up more than the scan.
bool IsOpaque(SDL_Surface* surface) {
    const Uint32 alpha = surface->format->Amask;
    if (alpha == 0) return true;
    if (surface->format->BytesPerPixel != 4) {
        SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        return argb && IsOpaque(argb.get());
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        // A row at a time, without a branch per pixel: the compiler vectorises the loop.
        Uint32 all = alpha;
        for (int x = 0; x < surface->w; ++x) all &= row[x];
        if ((all & alpha) != alpha) return false;
    }
    return true;
}
}  // namespace

SdlPtr<SDL_Surface> Renderer::LoadPictureFile(const std::string& path) const {
    if (const MemoryPictures::Entry* registered = engine_.resources().memoryPictures().Find(path)) {
        const ImageRgba& pixels = *registered->pixels;
        SdlPtr<SDL_Surface> surface(
            SDL_CreateRGBSurfaceWithFormat(0, pixels.w, pixels.h, 32, SDL_PIXELFORMAT_RGBA32));
        if (!surface) return nullptr;
        const std::size_t row = static_cast<std::size_t>(pixels.w) * 4;
        for (int y = 0; y < pixels.h; ++y)
            std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                        pixels.rgba.data() + y * row, row);
        return surface;
    }
    const std::string file = engine_.resources().FilePath(path, ".png");
    return SdlPtr<SDL_Surface>(IMG_Load(file.c_str()));
}

SdlPtr<SDL_Surface> Renderer::InCanvasFormat(SdlPtr<SDL_Surface> surface) const {
    if (!surface || surface->format->format == canvasFormat_) return surface;
    SdlPtr<SDL_Surface> converted(SDL_ConvertSurfaceFormat(surface.get(), canvasFormat_, 0));
    return converted ? std::move(converted) : std::move(surface);
}

Renderer::Picture& Renderer::PictureFor(const std::string& path, const SDL_Rect& shown,
                                        bool steady) {
    const std::uint64_t memoryId = engine_.resources().memoryPictures().IdOf(path);
    if (auto it = pictures_.find(path); it != pictures_.end()) {
        if (it->second.memoryId == memoryId) {
            it->second.lastDrawn = frame_;
            return it->second;
        }
        pictures_.erase(it);  // registered, replaced or unregistered since it was loaded
    }
    Picture picture;
    picture.lastDrawn = frame_;
    picture.memoryId = memoryId;
    // A window's picture first shown smaller than it is, at a size that holds (no tween),
    // is read at that size alone: the whole one is loaded only when shown at another size.
    Shrunk shrunk;
    if (!target_ && steady) shrunk = ShrunkTexture(picture, path, shown);
    if (shrunk.texture) {
        picture.opaque = shrunk.opaque;
        picture.topRow = std::move(shrunk.topRow);
        picture.bottomRow = std::move(shrunk.bottomRow);
        picture.width = shrunk.fileWidth;
        picture.height = shrunk.fileHeight;
        KeepScaled(picture, std::move(shrunk.texture), shown);
    } else {
        LoadWhole(picture, path);
    }
    return pictures_.emplace(path, std::move(picture)).first->second;
}

bool Renderer::LoadWhole(Picture& picture, const std::string& path) {
    if (SdlPtr<SDL_Surface> surface = LoadPictureFile(path); surface) {
        picture.opaque = IsOpaque(surface.get());
        picture.topRow = EdgeRowOf(surface.get(), 0);
        picture.bottomRow = EdgeRowOf(surface.get(), surface->h - 1);
        // Where drawing is a blit, an opaque picture in the canvas's own format is a plain
        // copy, not a conversion per pixel; a GPU samples any format it takes, so there the
        // conversion would only cost start-up. Blended ones stay as loaded: SDL's blend of
        // another format rounds differently, and drawing must not change by a shade.
        if (picture.opaque && blitsPictures_) surface = InCanvasFormat(std::move(surface));
        picture.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
        picture.width = surface->w;
        picture.height = surface->h;
        picture.bytes += static_cast<std::size_t>(surface->w) * surface->h * 4;
    }
    picture.serial = ++texturesMade_;
    if (picture.texture) {
        SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
        return true;
    }
    Log::Error("renderer: picture not loaded: " + path + ": " + IMG_GetError());
    picture.failed = true;
    return false;
}

}  // namespace plat
