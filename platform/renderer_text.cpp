// The renderer's text: rich-text markup, laying out and drawing a label's lines into one
// picture, and the label textures kept between frames.
#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "platform/font_cache.h"
#include "platform/log.h"
#include "platform/renderer_sdl.h"
#include "platform/scene.h"

namespace plat {

// --- rich-text markup ---

namespace {
// Accepts exactly six hex digits of either case; any other length or character gives nullopt, and
// ParseMarkup then leaves the tag in the text. "ff8000" is gathered into 0xFF8000 and split into r
// = 255/255, g = 128/255 and b = 0.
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

// Gathers plain bytes in `pending` and closes a run each time a recognised tag changes the look.
// Colours nest as a stack with `base` at the bottom, bold as a depth count. "a<b>c</b>" gives a
// plain "a" and a bold "c"; markup that holds no text gives no runs, a case RenderText checks for.
std::vector<TextRun> ParseMarkup(std::string_view markup, Color base, bool bold) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int boldDepth = bold ? 1 : 0;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        runs.push_back({std::move(pending), colors.back(), boldDepth > 0});
        // A moved-from string has unspecified contents, so it is cleared before it gathers the
        // next run.
        pending.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::string_view rest = markup.substr(i);
        const std::size_t close = rest.find('>');
        if (rest[0] == '<' && close != std::string_view::npos) {
            const std::string_view tag = rest.substr(0, close + 1);
            std::optional<Color> opened;
            // The prefix is 8 characters and the final '>' one more, so the 15 characters of
            // "<color=#ff8000>" leave the 6 digits. Alpha comes from `base`, as a tag cannot set
            // it.
            if (tag.starts_with("<color=#"))
                opened = HexColor(tag.substr(8, tag.size() - 9), base.a);
            // A closing tag counts only while there is something to close. This keeps `base` on
            // the stack, so colors.back() is valid throughout. With `bold` set the depth starts at
            // 1, so a lone "</b>" turns off the label's own bold.
            const bool known = opened || tag == "<b>" || (tag == "</b>" && boldDepth > 0) ||
                               (tag == "</color>" && colors.size() > 1);
            if (known) {
                // Must come before the look changes: the text gathered so far belongs to the look
                // in force ahead of the tag.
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
        // Only one byte is taken as text, not the whole unknown tag, so a real tag inside it is
        // still found: in "< x <b>" the first '<' is kept and "<b>" is recognised later.
        pending += markup[i++];
    }
    flush();
    return runs;
}

// --- fonts ---

bool HasChineseGlyphs(const FontFile& file) {
    // One glyph, kProbeGlyph, answers for the whole script. A file that cannot be opened as a font
    // counts as having none.
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 16, file.index);
    if (!font) return false;
    const bool has = TTF_GlyphIsProvided32(font, kProbeGlyph) != 0;
    TTF_CloseFont(font);
    return has;
}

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
    // The lead byte's high bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means 4. A
    // continuation byte (10...) matches none and gets 0.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // Covers a sequence cut off by the end of the text too. Stepping on by one byte guarantees
    // that the callers' loops end.
    if (length == 0 || i + length > s.size()) return {0xFFFD, i + 1};
    // The mask strips the length bits from the lead byte, then each further byte adds 6 bits. For
    // E4 B8 AD: 0xE4 & 0x0F = 0x4, then 0x138, then 0x4E2D.
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, i + length};
}

// Scripts without spaces between words (Chinese, Japanese, full-width signs)
// may break after any character.
bool BreaksAnywhere(char32_t cp) {
    // Everything from U+2E80 up counts, including the U+FFFD that stands for a broken byte.
    return cp >= 0x2E80;
}

// A unit of line breaking: a word, a space, one wide character, or a line end.
struct Piece {
    // Index into the runs of RenderText; it picks the font weight and the colour.
    int run = 0;
    std::string text;
    int width = 0;
    bool space = false;
    bool newline = false;
};

}  // namespace

// Three passes: cut the runs into pieces and fill lines with them, render neighbouring pieces of
// one run as a strip, then copy the strips into one surface. Returns null when there is nothing to
// show, a needed font is missing or the surface cannot be made.
SdlPtr<SDL_Surface> Renderer::RenderText(const Label& label, const LabelLook& look) {
    // Rendered with full alpha; PrepareLabel applies the label's own alpha when drawing, so a fade
    // needs no new picture.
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
    // The check for no runs has to come first, as fontOf(0) reads runs[0].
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
        // Lines are filled greedily: at a wrap width of 100, a piece of 30 after 80 starts a new
        // line. A piece wider than the limit still goes on an empty line, since breaking there
        // would only leave a blank line above it.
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
        // Ends the word gathered so far. It also runs at the end of each run, so a word whose look
        // changes midway becomes two pieces and may be broken between them.
        auto flushWord = [&] {
            if (word.empty()) return;
            const int width = measure(r, word);
            if (look.wrapWidth <= 0 || width <= look.wrapWidth) {
                place({r, std::move(word), width});
            } else {  // longer than a line: break it between characters
                for (std::size_t i = 0; i < word.size();) {
                    const std::size_t next = NextCodepoint(word, i).second;
                    std::string one = word.substr(i, next - i);
                    // Measured ahead of the call because braces are evaluated left to right:
                    // inside them, `one` would already have been moved from.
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
                // A tab is drawn as one space. Each space is a piece of its own, so that `place`
                // can swallow it at a break.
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
    // Trailing spaces go first, or they would shift right-aligned and centred lines. A line left
    // with no pieces still adds a Line, so blank lines keep their height.
    for (auto& pieces : lines) {
        while (!pieces.empty() && pieces.back().space) pieces.pop_back();
        Line line;
        for (std::size_t i = 0; i < pieces.size();) {
            std::string text;
            const int run = pieces[i].run;
            // The pieces are joined and rendered in one go, so the strip's real width, not the sum
            // of the measured pieces, counts from here on.
            for (; i < pieces.size() && pieces[i].run == run; ++i) text += pieces[i].text;
            TTF_Font* font = fontOf(run);
            SDL_Surface* strip =
                font ? TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(runs[run].color)) : nullptr;
            if (!strip) {
                Log::Error(std::string("renderer: cannot draw text: ") + TTF_GetError());
                // `i` is already past this run's pieces, so the loop goes on with the next run.
                continue;
            }
            line.width += strip->w;
            line.strips.emplace_back(strip);
        }
        textureWidth = std::max(textureWidth, line.width);
        rendered.push_back(std::move(line));
    }
    // Text of only spaces and line breaks ends here with width 0. A missing font gives up the
    // whole picture rather than showing it with parts left out.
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
        // In a picture 200 wide, a line of 150 starts at 0, 50 or 25 for left, right or centre.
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

// --- label textures ---

bool Renderer::PrepareLabel(Label& label, const Rect& rect, DrawCall& call) {
    // False means there is nothing to draw and leaves `call` untouched. On success only the
    // destination, texture, serial, colour and blend flag are set.
    const SDL_Color color = ToSdl(label.color());
    if (label.text().empty() || color.a == 0) return false;
    // Drawn at a whole font size, stretched by what the rounding left.
    const float exact = label.fontSize() * std::abs(label.node().worldScale().y) * box_.scale;
    // Also keeps pixelSize at 1 or more, so the divisions by it below are sound.
    if (exact < 1) return false;
    const int pixelSize = static_cast<int>(std::lround(exact));
    const float stretch = exact / pixelSize;
    // The wrap width is in unstretched pixels: an exact size of 20.4 gives pixelSize 20 and
    // stretch 1.02, so a box of 300 output pixels wraps at 294. A rectangle without width turns
    // wrapping off.
    const int wrapWidth = rect.width > 0 ? static_cast<int>(rect.width * box_.scale / stretch) : 0;
    // Holds what the rendered picture depends on; a difference in it is what makes LabelTextureFor
    // draw the text again. Alpha is left out on purpose, as it is applied in the draw call.
    const LabelLook look{
        label.revision(), pixelSize, wrapWidth,    color.r,
        color.g,          color.b,   label.bold(), dynamic_cast<RichText*>(&label) != nullptr,
        label.align()};
    const LabelTexture& entry = LabelTextureFor(label, look);
    if (!entry.texture) return false;
    // Drawn at the size it was made for, stretched to the one asked for (they differ
    // while a tween scales the label).
    const float drawnStretch = exact / entry.look.pixelSize;
    const float w = entry.width * drawnStretch, h = entry.height * drawnStretch;
    const Vec2 topLeft = box_.ToOutput({rect.left, rect.bottom + rect.height});
    const float boxWidth = rect.width * box_.scale, boxHeight = rect.height * box_.scale;
    const float x = label.align() == TextAlign::Left    ? topLeft.x
                    : label.align() == TextAlign::Right ? topLeft.x + boxWidth - w
                                                        : topLeft.x + (boxWidth - w) / 2;
    // Centred vertically, so text taller than its rectangle sticks out equally above and below.
    call.dst = {x, topLeft.y + (boxHeight - h) / 2, w, h};
    call.texture = entry.texture.get();
    call.textureSerial = entry.serial;
    // White leaves the colours baked into the texture as they are; only the alpha has an effect.
    call.color = {255, 255, 255, color.a};
    call.blend = true;
    return true;
}

// Gives the kept texture if the look is unchanged, and otherwise renders a new one into the same
// entry. A failed attempt stays as an entry with a null texture, so it is not repeated each frame
// while the look stays the same.
Renderer::LabelTexture& Renderer::LabelTextureFor(Label& label, const LabelLook& look) {
    const Ref<Label> ref(label);
    LabelTexture& entry = labels_[ref.Key()];
    entry.lastDrawn = frame_;
    if (entry.label == ref && entry.look == look) return entry;
    // While a tween scales it, the text it shows is stretched rather than drawn again at
    // each size; it is drawn anew once the tween is over.
    LabelLook resized = look;
    // With size and wrap width taken from the entry, the comparison covers the rest of the look: a
    // change of text, colour, weight or alignment is still drawn anew in the middle of a tween.
    resized.pixelSize = entry.look.pixelSize;
    resized.wrapWidth = entry.look.wrapWidth;
    if (entry.label == ref && entry.texture && resized == entry.look && InTween(label.node()))
        return entry;
    entry = LabelTexture{ref, look, nullptr, 0, 0};
    // Set again because the assignment above replaced the whole entry; without it
    // ReleaseSpareLabels would take the label for one not drawn this frame.
    entry.lastDrawn = frame_;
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
    // A fresh serial lets DrawCall::SameAs notice new contents, which the texture pointer is not
    // compared for.
    entry.serial = ++texturesMade_;
    return entry;
}

// Drops the entries of labels that are gone, then the longest unused ones until the rest of those
// not drawn this frame fit in kSpareLabelBytes. It belongs after the frame's labels are prepared;
// before that, they would count as spare themselves.
void Renderer::ReleaseSpareLabels() {
    std::erase_if(labels_, [](const auto& entry) { return !entry.second.label; });
    auto spare = [this](const auto& entry) { return entry.second.lastDrawn != frame_; };
    // Four bytes a pixel, so 200 by 50 counts as 40000. Starting from a size_t keeps the product
    // out of int range limits.
    auto bytes = [](const LabelTexture& t) { return std::size_t{4} * t.width * t.height; };
    std::size_t spareBytes = 0;
    for (const auto& entry : labels_)
        if (spare(entry)) spareBytes += bytes(entry.second);
    // A sum above the limit means at least one spare entry has a size, so the search below finds
    // one and `oldest` is not end() when it is used.
    while (spareBytes > kSpareLabelBytes) {
        auto oldest = labels_.end();
        for (auto it = labels_.begin(); it != labels_.end(); ++it)
            if (spare(*it) &&
                (oldest == labels_.end() || it->second.lastDrawn < oldest->second.lastDrawn))
                oldest = it;
        spareBytes -= bytes(oldest->second);
        labels_.erase(oldest);
    }
}

}  // namespace plat
