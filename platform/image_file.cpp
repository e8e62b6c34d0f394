#include "platform/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "platform/log.h"

namespace plat {
void InitImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

namespace {

// Takes ownership of the surface.
std::optional<ImageRgba> ToRgba(SDL_Surface* surface, const std::string& what) {
    if (surface == nullptr) {
        Log::Error("image_file: cannot read " + what + ": " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (converted == nullptr) {
        Log::Error("image_file: cannot convert " + what + ": " + SDL_GetError());
        return std::nullopt;
    }
    ImageRgba image = MakeImage(converted->w, converted->h);
    SDL_LockSurface(converted);
    const auto* pixels = static_cast<const std::uint8_t*>(converted->pixels);
    for (int y = 0; y < image.h; ++y) {
        std::memcpy(image.Pixel(0, y), pixels + static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(image.w) * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return image;
}

}  // namespace

ImageRgba MakeImage(int w, int h) {
    ImageRgba image;
    image.w = w;
    image.h = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return image;
}

std::optional<ImageRgba> LoadImage(const std::string& path) {
    InitImageLibrary();
    return ToRgba(IMG_Load(path.c_str()), path);
}

std::optional<ImageRgba> RasteriseSvg(const std::string& svgText, int w, int h) {
    InitImageLibrary();
    SDL_RWops* source = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
    if (source == nullptr) {
        Log::Error(std::string("image_file: cannot read SVG text: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, w, h);
    SDL_RWclose(source);
    return ToRgba(surface, "SVG text");
}

bool SavePng(const ImageRgba& image, const std::string& path) {
    InitImageLibrary();
    if (image.w <= 0 || image.h <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.w) * image.h * 4) {
        Log::Error("image_file: cannot write " + path + ": image has no valid size");
        return false;
    }
    // SDL only reads the pixels here, the cast does not let it write them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.w,
                                           image.h, 32, image.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::Error("image_file: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::Error("image_file: cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace plat
