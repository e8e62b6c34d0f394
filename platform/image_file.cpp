#include "platform/image_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/errno_text.h"
#include "platform/log.h"

namespace plat {
void InitImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceFree>;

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

namespace {

std::vector<std::uint8_t>& BytesOf(SDL_RWops* stream) {
    return *static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
}

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* WriterInto(std::vector<std::uint8_t>& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* s) { return static_cast<Sint64>(BytesOf(s).size()); };
    stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the end is always the place to write.
        if (offset != 0 || whence == RW_SEEK_SET)
            return SDL_SetError("a PNG in memory is written in order");
        return static_cast<Sint64>(BytesOf(s).size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        BytesOf(s).insert(BytesOf(s).end(), from, from + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* s) {
        SDL_FreeRW(s);
        return 0;
    };
    return stream;
}

// The PNG file's bytes, or nothing with the reason in `error`.
std::optional<std::vector<std::uint8_t>> EncodePng(const ImageRgba& image, std::string& error) {
    // SDL only reads the pixels here, the cast does not let it write them.
    SdlSurface surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.w,
                                           image.h, 32, image.w * 4, SDL_PIXELFORMAT_RGBA32));
    std::vector<std::uint8_t> bytes;
    SDL_RWops* stream = surface ? WriterInto(bytes) : nullptr;
    if (!stream) {
        error = SDL_GetError();
        return std::nullopt;
    }
    const bool encoded = IMG_SavePNG_RW(surface.get(), stream, 1) == 0;
    if (!encoded) {
        error = IMG_GetError();
        return std::nullopt;
    }
    return bytes;
}

int failCloseWith = 0;  // the test seam's errno

// Every byte, or false with errno set.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the file whole or reports why not. A device or a pipe (/dev/stdout) is written
// in place; a file goes to a temporary name beside it first and is renamed over it, so a
// full disk leaves no cut-off picture under the name asked for. Errors of the last write
// often show only at close, so that is checked too.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
    struct stat existing {};
    const bool inPlace = ::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    static std::atomic<unsigned> written{0};
    std::string temporary;
    int fd = -1;
    if (inPlace) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        const std::filesystem::path target(path);
        // Hidden, and made afresh: one left by a killed run is never written into.
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            // Appended piece by piece: g++ 12's Release build warns (-Wrestrict) on "." + name.
            std::string name = ".";
            name += target.filename().string();
            name += '.';
            name += std::to_string(::getpid());
            name += '-';
            name += std::to_string(written++);
            name += ".partial";
            temporary = (target.parent_path() / name).string();
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        error = ErrnoText(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int failure = ok ? 0 : errno;
    const bool closed = ::close(fd) == 0 && failCloseWith == 0;
    if (failCloseWith != 0) errno = failCloseWith;
    if (!closed && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && !inPlace && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        error = ErrnoText(failure);
        if (!inPlace) ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace

void FailPngCloseForTest(int error) {
    failCloseWith = error;
}

bool SavePng(const ImageRgba& image, const std::string& path) {
    InitImageLibrary();
    if (image.w <= 0 || image.h <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.w) * image.h * 4) {
        Log::Error("image_file: cannot write " + path + ": image has no valid size");
        return false;
    }
    // SDL's own file writer loses the errors of its last flush and of the close, so the
    // picture is made in memory and written here.
    std::string error;
    const auto png = EncodePng(image, error);
    if (!png || !WriteFile(path, *png, error)) {
        Log::Error("image_file: cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace plat
