#pragma once
// Draws the engine's scene onto an SDL renderer: a window's, or an off-screen
// one over a picture in memory. Tree order is draw order (later siblings above
// earlier ones, the scene before the nodes kept across scenes); inactive nodes
// and disabled graphics are not drawn, nor, inside a mask, those outside its clip
// (a list hands over only the cells that meet it). The design canvas is scaled to fit the
// output and centred, with black bars where it does not reach. What lies under
// an opaque picture over the whole canvas is not drawn, nor the clear when it
// covers the whole output. In a window, a picture shown smaller than it was
// drawn is scaled once and copied afterwards, not scaled in every frame.
// Where the output keeps the drawn frame, the next one redraws only the rectangles where a
// graphic's drawing changed; the pixels are the same as a whole redraw's. Elsewhere a
// changed frame is drawn whole and an unchanged one not at all. The frame drawn last also
// gives, when asked, the mean colours of the canvas's top and bottom rows, which the
// letterbox bands can go on with.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/design.h"
#include "platform/image_file.h"
#include "platform/letterbox_bands.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/widgets.h"

struct SDL_Rect;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace plat {

struct DrawCall;
class Engine;
class FontCache;
class Node;

// Frees SDL objects held in unique_ptr.
struct SdlDeleter {
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Window* window) const;
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// A stretch of text with one look.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
};
// Splits <color=#RRGGBB>..</color> and <b>..</b> markup into runs; a tag's
// colour replaces `base` (alpha stays the label's). Anything else, unknown or
// stray tags included, is kept as text.
std::vector<TextRun> ParseMarkup(std::string_view markup, Color base, bool bold);

// Whether a window's output still holds the last frame after a present, by the SDL
// renderer's name and, for OpenGL, the GL renderer's (empty when unknown).
bool WindowKeepsPixels(std::string_view rendererName, std::string_view glRenderer);

class Renderer {
  public:
    // A software renderer over a picture of the given size; needs no display.
    static std::unique_ptr<Renderer> Offscreen(Engine& engine, int width = kDesignWidth,
                                               int height = kDesignHeight);
    // Whether a window's frame is kept between frames: where its output keeps what was
    // drawn; tests can have it treated as an output that does not.
    enum class FrameKeeping { Auto, NotKept };
    // Draws into a window (which must outlive the renderer); vsynced when the
    // system allows. Throws std::runtime_error when no renderer can be had.
    static std::unique_ptr<Renderer> ForWindow(Engine& engine, SDL_Window* window,
                                               FrameKeeping keeping = FrameKeeping::Auto);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Brings the kept frame up to date with the scene: the places where what is drawn
    // changed since the last Draw, or everything (the first frame, a new output size,
    // after RedrawWhole, when most of the output changed or graphics changed order).
    // Throws std::runtime_error when a label needs the font and the system has none.
    void Draw();
    // The next Draw redraws everything: the window lost what it showed.
    void RedrawWhole() { redrawWhole_ = true; }
    // Shows the drawn frame (windows only); nothing to do when nothing was drawn since.
    void Present();
    // The frame drawn last, read back; call it before Present (after one, an output that
    // does not keep its pixels holds anything).
    ImageRgba Capture();
    // Draws the current frame and writes it as PNG; false, with a log line, on failure.
    bool SaveScreenshot(const std::string& path);

    // The canvas placement for the current output size.
    Letterbox letterbox() const;
    // The mean colours of the canvas's top and bottom pixel rows in the frame drawn last,
    // worked out from its draw list when asked (only where the bands follow them).
    CanvasEdges canvasEdges();

    // Cache figures, for tests.
    std::size_t cachedLabelCount() const { return labels_.size(); }
    int labelTexturesMade() const { return labelTexturesMade_; }
    // Graphics the last frame drew (those under an opaque cover are not).
    std::size_t graphicsDrawn() const { return graphicsDrawn_; }
    bool lastFrameCleared() const { return cleared_; }
    // Whether the last Draw redrew the whole output, and the pixels it redrew (overlaps
    // of its rectangles counted twice).
    bool lastFrameWhole() const { return whole_; }
    bool keepsFrame() const { return outputKeepsPixels_; }
    long long lastFramePixels() const { return redrawnPixels_; }
    int framesPresented() const { return framesPresented_; }
    std::size_t cachedPictureCount() const { return pictures_.size(); }
    int picturesScaled() const { return picturesScaled_; }  // scaled copies made so far
    int fontOpens() const;  // fonts opened so far, one per pixel size and weight
    std::size_t openFontCount() const;

    // Pictures the last frame did not draw are kept for a return to them up to this
    // many bytes of pixels (about two level pictures); the least recently drawn go first.
    // Pictures registered in memory are kept apart from it until they are unregistered.
    static constexpr std::size_t kSparePictureBytes = 8 << 20;
    // The same for label textures (a list scrolled back and forth keeps a few screens'
    // worth); a label gone takes its texture at once.
    static constexpr std::size_t kSpareLabelBytes = 1 << 20;

  private:
    // A picture's first or last row as kEdgeSamples colours across, each the mean of its part,
    // premultiplied by alpha: what it gives the canvas's edge rows.
    static constexpr int kEdgeSamples = kDesignWidth / 10;
    using EdgeRow = std::vector<Color>;
    static EdgeRow EdgeRowOf(const std::uint8_t* rgba, int width);
    static EdgeRow EdgeRowOf(SDL_Surface* surface, int y);

    // Everything the label texture depends on; a change makes it again.
    struct LabelLook {
        unsigned revision = 0;
        int pixelSize = 0;
        int wrapWidth = 0;
        std::uint8_t r = 0, g = 0, b = 0;
        bool bold = false;
        bool rich = false;
        TextAlign align = TextAlign::Center;
        friend bool operator==(const LabelLook&, const LabelLook&) = default;
    };
    struct LabelTexture {
        Ref<Label> label;
        LabelLook look;
        SdlPtr<SDL_Texture> texture;  // null for empty text
        int width = 0;
        int height = 0;
        std::uint64_t serial = 0;          // see DrawCall::textureSerial
        unsigned long long lastDrawn = 0;  // the frame that drew it last
    };

    struct Picture {
        SdlPtr<SDL_Texture> texture;  // the whole picture; null: not loaded (see `failed`)
        bool failed = false;          // could not be loaded: nothing is drawn
        std::uint64_t serial = 0;     // see DrawCall::textureSerial; scaledSerial for `scaled`
        bool opaque = false;          // every pixel at full alpha
        EdgeRow topRow, bottomRow;    // empty when not loaded
        int width = 0, height = 0;
        std::size_t bytes = 0;             // of both textures
        unsigned long long lastDrawn = 0;  // the frame that drew it last
        // Made in memory: the registration drawn (0: from a file). It cannot be read
        // again, so it is never spare; it goes once the name no longer holds it.
        std::uint64_t memoryId = 0;
        // Windows only: the picture scaled to the size it is shown at, made once that
        // size has held for two frames (a pinch or a tween changes it every frame). A
        // copy drawn in the last two frames is kept: a second size at once is stretched.
        SdlPtr<SDL_Texture> scaled;
        int scaledWidth = 0, scaledHeight = 0;
        std::uint64_t scaledSerial = 0;
        unsigned long long scaledUsed = 0;
        int wantedWidth = 0, wantedHeight = 0;
        unsigned long long wantedSince = 0;
        bool scaleFailed = false;
    };

    // One graphic to draw, in draw order, with the mask rectangle it is clipped to.
    struct DrawItem {
        Image* image = nullptr;  // one of the two
        Label* label = nullptr;
        Rect rect;
        std::optional<Rect> clip;
    };

    Renderer(Engine& engine, SdlPtr<SDL_Renderer> renderer, SdlPtr<SDL_Surface> target);
    // The active graphics below `node`, in draw order, into drawList_.
    void Collect(Node& node, std::optional<Rect> clip);
    // An unclipped, fully opaque picture or rectangle: nothing under it shows.
    bool IsOpaqueCover(const DrawItem& item);
    // The draw call of a graphic at `rect`; false when it draws nothing.
    bool PrepareImage(const Image& image, const Rect& rect, DrawCall& call);
    bool PrepareLabel(Label& label, const Rect& rect, DrawCall& call);
    // Sets `reach` and `stretched` from the rest; false when it touches no pixel.
    bool Place(DrawCall& call, const std::optional<Rect>& clip) const;
    void Issue(const DrawCall& call);
    // The rectangles whose pixels changed since the last frame into damage_; false when
    // that cannot be told (graphics that were drawn before changed their order).
    bool FindDamage();
    void AddDamage(const SDL_Rect& rect);
    // A software renderer cuts into a stretched picture by resampling it: each rectangle
    // grows until it holds every stretched graphic it touches whole.
    void GrowDamageAroundStretched();
    // Whether the output still holds the last frame after a present.
    bool OutputKeepsPixels() const;
    // The picture, loaded on first use; `shown` is where it is drawn, `steady` that no
    // tween changes that size.
    Picture& PictureFor(const std::string& path, const SDL_Rect& shown, bool steady);
    // Loads the whole picture into `texture`; false, with a log line, when it cannot.
    bool LoadWhole(Picture& picture, const std::string& path);
    // A copy of the picture at `pixels`' size read from its file without the whole picture
    // (no texture where that cannot be: a picture in memory, another kind of file).
    struct Shrunk {
        SdlPtr<SDL_Texture> texture;
        int fileWidth = 0, fileHeight = 0;
        bool opaque = false;
        EdgeRow topRow, bottomRow;
    };
    Shrunk ShrunkTexture(const Picture& picture, const std::string& path, const SDL_Rect& pixels);
    void KeepScaled(Picture& picture, SdlPtr<SDL_Texture> texture, const SDL_Rect& pixels);
    SdlPtr<SDL_Surface> LoadPictureFile(const std::string& path) const;  // null: see IMG_GetError
    // The surface converted to canvasFormat_; as it was when that fails.
    SdlPtr<SDL_Surface> InCanvasFormat(SdlPtr<SDL_Surface> surface) const;
    // The picture's texture scaled to `pixels`, or null when it is to be stretched.
    SDL_Texture* ScaledPicture(Picture& picture, const std::string& path, const SDL_Rect& pixels);
    // Lets go of spare pictures beyond the budget and of unregistered memory pictures.
    void ReleaseSparePictures();
    void ReleaseSpareLabels();
    LabelTexture& LabelTextureFor(Label& label, const LabelLook& look);
    SdlPtr<SDL_Surface> RenderText(const Label& label, const LabelLook& look);

    Engine& engine_;
    SdlPtr<SDL_Surface> target_;  // the off-screen picture, or null for a window
    SdlPtr<SDL_Renderer> renderer_;
    std::unique_ptr<FontCache> fonts_;
    Letterbox box_;
    std::uint32_t canvasFormat_ = 0;  // the SDL pixel format textures are made in
    bool blitsPictures_ = true;       // a software renderer: drawing a picture is a blit
    std::vector<DrawItem> drawList_;
    std::vector<DrawCall> calls_;      // this frame's, in draw order from the first shown
    std::vector<DrawCall> lastCalls_;  // the last frame's
    std::vector<SDL_Rect> damage_;     // where this frame redraws
    std::vector<bool> matched_;        // FindDamage's: which of the last calls are still drawn
    bool outputKeepsPixels_ = true;    // else every changed frame is drawn whole
    bool drawnSincePresent_ = false;   // what the output holds is not shown yet
    bool clipCutsExactly_ = true;      // false on the software renderer, see above
    bool redrawWhole_ = true;
    bool whole_ = true;
    bool lastCleared_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;  // the output the kept frame has
    long long redrawnPixels_ = 0;
    std::uint64_t texturesMade_ = 0;
    std::size_t graphicsDrawn_ = 0;
    bool cleared_ = false;        // kept between frames: no allocation per frame
    std::size_t drawnFrom_ = 0;   // the last frame's first drawn item: its cover, or 0
    std::vector<Color> edgeRow_;  // canvasEdges' samples, kept: no allocation per frame
    std::map<std::string, Picture> pictures_;
    unsigned long long frame_ = 0;  // frames drawn
    std::map<std::uint64_t, LabelTexture> labels_;
    int labelTexturesMade_ = 0;
    int picturesScaled_ = 0;
    int framesPresented_ = 0;
};

}  // namespace plat
