#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/font_source.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/tween.h"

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

// --- rich-text markup ---

namespace {
std::optional<Color> HexColor(std::string_view hex, float alpha) {
    if (hex.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (char ch : hex) {
        const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                          : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                          : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                       : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return Color{((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                 (value & 0xFF) / 255.0f, alpha};
}
}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view markup, Color base, bool bold) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int boldDepth = bold ? 1 : 0;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        runs.push_back({std::move(pending), colors.back(), boldDepth > 0});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::string_view rest = markup.substr(i);
        const std::size_t close = rest.find('>');
        if (rest[0] == '<' && close != std::string_view::npos) {
            const std::string_view tag = rest.substr(0, close + 1);
            std::optional<Color> opened;
            if (tag.starts_with("<color=#"))
                opened = HexColor(tag.substr(8, tag.size() - 9), base.a);
            const bool known = opened || tag == "<b>" || (tag == "</b>" && boldDepth > 0) ||
                               (tag == "</color>" && colors.size() > 1);
            if (known) {
                flush();
                if (opened)
                    colors.push_back(*opened);
                else if (tag == "</color>")
                    colors.pop_back();
                else
                    boldDepth += tag == "<b>" ? 1 : -1;
                i += tag.size();
                continue;
            }
        }
        pending += markup[i++];
    }
    flush();
    return runs;
}

// --- fonts ---

bool HasChineseGlyphs(const FontFile& file) {
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 16, file.index);
    if (!font) return false;
    const bool has = TTF_GlyphIsProvided32(font, kProbeGlyph) != 0;
    TTF_CloseFont(font);
    return has;
}

class Renderer::Fonts {
  public:
    Fonts() {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("renderer: SDL_ttf: ") + TTF_GetError());
        try {
            static const FontFile found = FindChineseFont();  // once per process
            file_ = found;
        } catch (...) {
            TTF_Quit();
            throw;
        }
    }
    ~Fonts() {
        for (auto& [key, open] : open_) TTF_CloseFont(open.font);
        TTF_Quit();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null, with a log line, when the font cannot be opened at that size. Each size and
    // weight is opened when first asked for; past kMaxOpen the least recently used is
    // closed, as a label scaled through many sizes would otherwise keep one open font
    // (about 250 KB) for each.
    TTF_Font* Get(int pixelSize, bool bold) {
        ++uses_;
        const auto key = std::make_pair(pixelSize, bold);
        if (auto it = open_.find(key); it != open_.end()) {
            it->second.lastUse = uses_;
            return it->second.font;
        }
        ++opens_;
        TTF_Font* font = TTF_OpenFontIndex(file_.path.c_str(), pixelSize, file_.index);
        if (!font) {
            Log::Error("renderer: cannot open font " + file_.path + ": " + TTF_GetError());
            return nullptr;
        }
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (open_.size() >= kMaxOpen) {
            const auto oldest = std::min_element(open_.begin(), open_.end(), [](auto& a, auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            TTF_CloseFont(oldest->second.font);
            open_.erase(oldest);
        }
        open_.emplace(key, Open{font, uses_});
        return font;
    }
    int opens() const { return opens_; }
    std::size_t openCount() const { return open_.size(); }

    static constexpr std::size_t kMaxOpen = 8;

  private:
    struct Open {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    FontFile file_;
    std::map<std::pair<int, bool>, Open> open_;
    unsigned long long uses_ = 0;
    int opens_ = 0;
};

int Renderer::fontOpens() const {
    return fonts_->opens();
}
std::size_t Renderer::openFontCount() const {
    return fonts_->openCount();
}

// --- text layout ---

namespace {
// The code point starting at `i`, and the index after it; a broken byte counts alone.
std::pair<char32_t, std::size_t> NextCodepoint(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > s.size()) return {0xFFFD, i + 1};
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, i + length};
}

// Scripts without spaces between words (Chinese, Japanese, full-width signs)
// may break after any character.
bool BreaksAnywhere(char32_t cp) {
    return cp >= 0x2E80;
}

// A unit of line breaking: a word, a space, one wide character, or a line end.
struct Piece {
    int run = 0;
    std::string text;
    int width = 0;
    bool space = false;
    bool newline = false;
};

SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
}  // namespace

SdlPtr<SDL_Surface> Renderer::RenderText(const Label& label, const LabelLook& look) {
    const Color rgb{look.r / 255.0f, look.g / 255.0f, look.b / 255.0f, 1};
    const std::vector<TextRun> runs = look.rich
                                          ? ParseMarkup(label.text(), rgb, look.bold)
                                          : std::vector<TextRun>{{label.text(), rgb, look.bold}};
    // Only the weights the runs use are opened; both have the same line height.
    bool missing = false;
    auto fontOf = [&](int run) {
        TTF_Font* font = fonts_->Get(look.pixelSize, runs[run].bold);
        missing = missing || !font;
        return font;
    };
    if (runs.empty() || !fontOf(0)) return nullptr;
    auto measure = [&](int run, const std::string& text) {
        int w = 0;
        if (TTF_Font* font = fontOf(run)) TTF_SizeUTF8(font, text.c_str(), &w, nullptr);
        return w;
    };

    std::vector<std::vector<Piece>> lines(1);
    int lineWidth = 0;
    auto place = [&](Piece piece) {
        if (piece.newline) {
            lines.emplace_back();
            lineWidth = 0;
            return;
        }
        if (look.wrapWidth > 0 && lineWidth + piece.width > look.wrapWidth &&
            !lines.back().empty()) {
            lines.emplace_back();
            lineWidth = 0;
            if (piece.space) return;  // the break takes the place of the space
        }
        lineWidth += piece.width;
        lines.back().push_back(std::move(piece));
    };
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string_view text = runs[r].text;
        std::string word;
        auto flushWord = [&] {
            if (word.empty()) return;
            const int width = measure(r, word);
            if (look.wrapWidth <= 0 || width <= look.wrapWidth) {
                place({r, std::move(word), width});
            } else {  // longer than a line: break it between characters
                for (std::size_t i = 0; i < word.size();) {
                    const std::size_t next = NextCodepoint(word, i).second;
                    std::string one = word.substr(i, next - i);
                    const int w = measure(r, one);
                    place({r, std::move(one), w});
                    i = next;
                }
            }
            word.clear();
        };
        for (std::size_t i = 0; i < text.size();) {
            const auto [cp, next] = NextCodepoint(text, i);
            std::string one(text.substr(i, next - i));
            i = next;
            if (cp == '\n') {
                flushWord();
                place({r, "", 0, false, true});
            } else if (cp == ' ' || cp == '\t') {
                flushWord();
                place({r, " ", measure(r, " "), true});
            } else if (BreaksAnywhere(cp)) {
                flushWord();
                const int w = measure(r, one);
                place({r, std::move(one), w});
            } else {
                word += one;
            }
        }
        flushWord();
    }

    // Each line: its runs of one look rendered as strips.
    struct Line {
        std::vector<SdlPtr<SDL_Surface>> strips;
        int width = 0;
    };
    std::vector<Line> rendered;
    int textureWidth = 0;
    for (auto& pieces : lines) {
        while (!pieces.empty() && pieces.back().space) pieces.pop_back();
        Line line;
        for (std::size_t i = 0; i < pieces.size();) {
            std::string text;
            const int run = pieces[i].run;
            for (; i < pieces.size() && pieces[i].run == run; ++i) text += pieces[i].text;
            TTF_Font* font = fontOf(run);
            SDL_Surface* strip =
                font ? TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(runs[run].color)) : nullptr;
            if (!strip) {
                Log::Error(std::string("renderer: cannot draw text: ") + TTF_GetError());
                continue;
            }
            line.width += strip->w;
            line.strips.emplace_back(strip);
        }
        textureWidth = std::max(textureWidth, line.width);
        rendered.push_back(std::move(line));
    }
    if (textureWidth == 0 || missing) return nullptr;

    const int lineSkip = TTF_FontLineSkip(fontOf(0));
    const int height = static_cast<int>(rendered.size()) * lineSkip;
    SdlPtr<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, textureWidth, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        Log::Error(std::string("renderer: cannot make a text surface: ") + SDL_GetError());
        return nullptr;
    }
    for (std::size_t l = 0; l < rendered.size(); ++l) {
        const Line& line = rendered[l];
        int x = look.align == TextAlign::Left    ? 0
                : look.align == TextAlign::Right ? textureWidth - line.width
                                                 : (textureWidth - line.width) / 2;
        for (const auto& strip : line.strips) {
            // Copy the glyph pixels as they are: blending onto the clear surface would darken
            // edges.
            SDL_SetSurfaceBlendMode(strip.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{x, static_cast<int>(l) * lineSkip, strip->w, strip->h};
            SDL_BlitSurface(strip.get(), nullptr, surface.get(), &at);
            x += strip->w;
        }
    }
    return surface;
}

// --- the renderer ---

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
    fonts_ = std::make_unique<Fonts>();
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
// Whole pixels, rounded as the fills of rectangle edges are.
SDL_Rect PixelRect(const Letterbox& box, const Rect& rect) {
    const Vec2 topLeft = box.ToOutput({rect.left, rect.bottom + rect.height});
    const Vec2 bottomRight = box.ToOutput({rect.left + rect.width, rect.bottom});
    const int x0 = static_cast<int>(std::lround(topLeft.x));
    const int y0 = static_cast<int>(std::lround(topLeft.y));
    return {x0, y0, static_cast<int>(std::lround(bottomRight.x)) - x0,
            static_cast<int>(std::lround(bottomRight.y)) - y0};
}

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

void Renderer::ReleaseSparePictures() {
    auto spare = [this](const auto& entry) { return entry.second.lastDrawn != frame_; };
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

void Renderer::DrawImage(const Image& image, const Rect& rect) {
    const SDL_Color color = ToSdl(image.color());
    if (color.a == 0 || rect.width <= 0 || rect.height <= 0) return;
    const Vec2 topLeft = box_.ToOutput({rect.left, rect.bottom + rect.height});
    const SDL_FRect dst{topLeft.x, topLeft.y, rect.width * box_.scale, rect.height * box_.scale};
    SDL_Renderer* r = renderer_.get();
    // Opaque drawing skips blending, which is slow in software.
    if (image.sprite().empty()) {
        SDL_SetRenderDrawBlendMode(r, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(r, &dst);
        return;
    }
    Picture& picture = PictureFor(image.sprite());
    if (!picture.texture) return;
    const SDL_Rect pixels = PixelRect(box_, rect);
    SDL_Texture* scaled = ScaledPicture(picture, image.sprite(), pixels);
    SDL_Texture* texture = scaled ? scaled : picture.texture.get();
    SDL_SetTextureBlendMode(
        texture, picture.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (scaled)
        SDL_RenderCopy(r, texture, nullptr, &pixels);
    else
        SDL_RenderCopyF(r, texture, nullptr, &dst);
}

SDL_Texture* Renderer::ScaledPicture(Picture& picture, const std::string& path,
                                     const SDL_Rect& pixels) {
    // Off-screen drawing stays exact; blended pictures are small; a picture shown larger
    // than drawn would only grow in memory.
    if (target_ || !picture.opaque || picture.scaleFailed || pixels.w <= 0 || pixels.h <= 0 ||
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

    // Decoded again rather than kept: the scaled copy is all a window needs.
    const SdlPtr<SDL_Surface> source = InCanvasFormat(LoadPictureFile(path));
    SdlPtr<SDL_Surface> fitted(
        source ? SDL_CreateRGBSurfaceWithFormat(0, pixels.w, pixels.h, 32, canvasFormat_)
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
    picture.bytes -= static_cast<std::size_t>(picture.scaledWidth) * picture.scaledHeight * 4;
    picture.scaled = std::move(texture);
    picture.scaledWidth = pixels.w;
    picture.scaledHeight = pixels.h;
    picture.scaledUsed = frame_;
    picture.bytes += static_cast<std::size_t>(pixels.w) * pixels.h * 4;
    ++picturesScaled_;
    return picture.scaled.get();
}

namespace {
bool IsOpaque(SDL_Surface* surface) {
    if (surface->format->Amask == 0) return true;
    SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return false;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = static_cast<const Uint32*>(argb->pixels) + y * (argb->pitch / 4);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}
}  // namespace

SdlPtr<SDL_Surface> Renderer::LoadPictureFile(const std::string& path) const {
    const std::string file = engine_.resources().FilePath(path, ".png");
    return SdlPtr<SDL_Surface>(IMG_Load(file.c_str()));
}

SdlPtr<SDL_Surface> Renderer::InCanvasFormat(SdlPtr<SDL_Surface> surface) const {
    if (!surface || surface->format->format == canvasFormat_) return surface;
    SdlPtr<SDL_Surface> converted(SDL_ConvertSurfaceFormat(surface.get(), canvasFormat_, 0));
    return converted ? std::move(converted) : std::move(surface);
}

Renderer::Picture& Renderer::PictureFor(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) {
        it->second.lastDrawn = frame_;
        return it->second;
    }
    Picture picture;
    picture.lastDrawn = frame_;
    if (SdlPtr<SDL_Surface> surface = LoadPictureFile(path); surface) {
        picture.opaque = IsOpaque(surface.get());
        // An opaque picture in the canvas's own format is a plain copy, not a conversion
        // per pixel. Blended ones stay as loaded: SDL's blend of another format rounds
        // differently, and drawing must not change by a shade.
        if (picture.opaque) surface = InCanvasFormat(std::move(surface));
        picture.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
        picture.width = surface->w;
        picture.height = surface->h;
        picture.bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
    }
    if (picture.texture)
        SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
    else
        Log::Error("renderer: picture not loaded: " + path + ": " + IMG_GetError());
    return pictures_.emplace(path, std::move(picture)).first->second;
}

void Renderer::DrawLabel(Label& label, const Rect& rect) {
    const SDL_Color color = ToSdl(label.color());
    if (label.text().empty() || color.a == 0) return;
    // Drawn at a whole font size, stretched by what the rounding left.
    const float exact = label.fontSize() * std::abs(label.node().worldScale().y) * box_.scale;
    if (exact < 1) return;
    const int pixelSize = static_cast<int>(std::lround(exact));
    const float stretch = exact / pixelSize;
    const int wrapWidth = rect.width > 0 ? static_cast<int>(rect.width * box_.scale / stretch) : 0;
    const LabelLook look{
        label.revision(), pixelSize, wrapWidth,    color.r,
        color.g,          color.b,   label.bold(), dynamic_cast<RichText*>(&label) != nullptr,
        label.align()};
    const LabelTexture& entry = LabelTextureFor(label, look);
    if (!entry.texture) return;
    // Drawn at the size it was made for, stretched to the one asked for (they differ
    // while a tween scales the label).
    const float drawnStretch = exact / entry.look.pixelSize;
    const float w = entry.width * drawnStretch, h = entry.height * drawnStretch;
    const Vec2 topLeft = box_.ToOutput({rect.left, rect.bottom + rect.height});
    const float boxWidth = rect.width * box_.scale, boxHeight = rect.height * box_.scale;
    const float x = label.align() == TextAlign::Left    ? topLeft.x
                    : label.align() == TextAlign::Right ? topLeft.x + boxWidth - w
                                                        : topLeft.x + (boxWidth - w) / 2;
    const SDL_FRect dst{x, topLeft.y + (boxHeight - h) / 2, w, h};
    SDL_SetTextureAlphaMod(entry.texture.get(), color.a);
    SDL_RenderCopyF(renderer_.get(), entry.texture.get(), nullptr, &dst);
}

namespace {
// Whether a tween works on the node or one above it: its scale may change every frame.
bool InTween(const Node& node, const TweenMgr& tweens) {
    for (const Node* n = &node; n; n = n->parent())
        if (tweens.IsTweening(*n)) return true;
    return false;
}
}  // namespace

Renderer::LabelTexture& Renderer::LabelTextureFor(Label& label, const LabelLook& look) {
    const Ref<Label> ref(label);
    LabelTexture& entry = labels_[ref.Key()];
    if (entry.label == ref && entry.look == look) return entry;
    // While a tween scales it, the text it shows is stretched rather than drawn again at
    // each size; it is drawn anew once the tween is over.
    LabelLook resized = look;
    resized.pixelSize = entry.look.pixelSize;
    resized.wrapWidth = entry.look.wrapWidth;
    if (entry.label == ref && entry.texture && resized == entry.look &&
        InTween(label.node(), engine_.tweens()))
        return entry;
    entry = LabelTexture{ref, look, nullptr, 0, 0};
    ++labelTexturesMade_;
    SdlPtr<SDL_Surface> surface = RenderText(label, look);
    if (!surface) return entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
    if (!entry.texture) {
        Log::Error(std::string("renderer: cannot make a text texture: ") + SDL_GetError());
        return entry;
    }
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    entry.width = surface->w;
    entry.height = surface->h;
    return entry;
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
