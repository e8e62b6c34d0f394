#include "platform/png_shrink.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plat {
namespace {

// SDL's fixed point: 16 bits of fraction, weights of 7 bits.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

// Where the destination pixels of one axis sample the source, as SDL places them: pixel
// centres mapped back, the first `leftPad` clamped to the first source pixel, the last
// `rightPad` to the last one.
struct Axis {
    int start = 0, step = 0;
    int leftPad = 0, rightPad = 0;

    Axis(int from, int to) {
        step = static_cast<int>((static_cast<std::uint32_t>(from) << 16) / to);
        start =
            static_cast<int>((static_cast<std::int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
        int at = start;
        for (int i = 0; i < to; ++i, at += step) {
            if (at < 0)
                ++leftPad;
            else if ((at >> 16) > from - 2)
                ++rightPad;
        }
    }
    static int Weight(int at) { return (at >> (16 - kWeightBits)) & (kWeightOne - 1); }
};

// Takes the picture's rows in order (RGBA bytes, read into NextRow()) and writes each
// destination row as soon as both of its source rows are in: only two rows are kept.
class RowShrinker {
  public:
    RowShrinker(int fileW, int fileH, int w, int h, std::uint32_t* out)
        : fileW_(fileW),
          fileH_(fileH),
          w_(w),
          h_(h),
          rows_(fileH, h),
          columns_(fileW, w),
          out_(out),
          at_(rows_.start) {
        for (auto& row : kept_) row.resize(static_cast<std::size_t>(fileW) * 4);
        mixed_.resize(static_cast<std::size_t>(fileW) * 2);
        // Every row samples the same columns.
        int at = columns_.start + columns_.leftPad * columns_.step;
        for (int x = 0; x < w; ++x) {
            int left = 0, right = 0;  // the source column and the weight of the one after
            if (x >= w - columns_.rightPad) {
                left = fileW - 2;
                right = kWeightOne;
            } else if (x >= columns_.leftPad) {
                left = at >> 16;
                right = Axis::Weight(at);
                at += columns_.step;
            }
            left_.push_back(left);
            right_.push_back(right);
        }
    }

    std::uint8_t* NextRow() { return kept_[added_ % 2].data(); }
    // NextRow() holds the next source row.
    void Added() {
        if (opaque_) {
            const std::uint8_t* row = NextRow();
            std::uint32_t all = 0xFFFFFFFF;
            for (int x = 0; x < fileW_; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + 4 * x, 4);
                all &= pixel;
            }
            opaque_ = (all >> 24) == 0xFF;  // alpha, the fourth byte
        }
        while (next_ < h_ && SecondRow(next_) == added_) WriteRow();
        ++added_;
    }
    bool opaque() const { return opaque_; }

  private:
    bool Padded(int y) const { return y < rows_.leftPad || y > h_ - 1 - rows_.rightPad; }
    int FirstRow(int y) const {
        if (!Padded(y)) return at_ >> 16;
        return y < rows_.leftPad ? 0 : fileH_ - 1;
    }
    int SecondRow(int y) const { return Padded(y) ? FirstRow(y) : FirstRow(y) + 1; }

    // Two channels of a pixel apart, 32 bits each: weights of 7 bits times 7 bits leave them
    // room (at most 255 x 128 x 128), so that one multiplication weighs both.
    static std::uint64_t Apart(std::uint32_t twoChannels) {
        return (twoChannels & 0xFFFF) | static_cast<std::uint64_t>(twoChannels >> 16) << 32;
    }

    void WriteRow() {
        // Down first, keeping the fraction (as SDL's SSE2 code does): red and blue, green and
        // alpha of each source pixel, as RGBA bytes read little-endian.
        const std::uint32_t below = Padded(next_) ? 0 : Axis::Weight(at_);
        const std::uint32_t above = kWeightOne - below;
        const std::uint8_t* top = kept_[FirstRow(next_) % 2].data();
        const std::uint8_t* bottom = kept_[SecondRow(next_) % 2].data();
        for (int x = 0; x < fileW_; ++x) {
            std::uint32_t t = 0, b = 0;
            std::memcpy(&t, top + 4 * x, 4);
            std::memcpy(&b, bottom + 4 * x, 4);
            constexpr std::uint32_t kEven = 0x00FF00FF;
            mixed_[2 * x] = Apart((t & kEven) * above + (b & kEven) * below);
            mixed_[2 * x + 1] = Apart((t >> 8 & kEven) * above + (b >> 8 & kEven) * below);
        }
        // Then across, rounded down once, into ARGB.
        std::uint32_t* out = out_ + static_cast<std::size_t>(next_) * w_;
        for (int x = 0; x < w_; ++x) {
            const std::uint64_t* p = &mixed_[2 * static_cast<std::size_t>(left_[x])];
            const std::uint64_t right = right_[x];
            const std::uint64_t left = kWeightOne - right;
            const std::uint64_t redBlue = (p[0] * left + p[2] * right) >> (2 * kWeightBits);
            const std::uint64_t greenAlpha = (p[1] * left + p[3] * right) >> (2 * kWeightBits);
            out[x] = static_cast<std::uint32_t>((greenAlpha >> 32 & 0xFF) << 24 |
                                                (redBlue & 0xFF) << 16 | (greenAlpha & 0xFF) << 8 |
                                                (redBlue >> 32 & 0xFF));
        }
        at_ += rows_.step;
        ++next_;
    }

    int fileW_, fileH_, w_, h_;
    Axis rows_, columns_;
    std::uint32_t* out_;
    int at_;        // the next destination row's place in the source
    int next_ = 0;  // the next destination row
    int added_ = 0;
    bool opaque_ = true;
    std::vector<std::uint8_t> kept_[2];  // the last two source rows, by their parity
    std::vector<std::uint64_t> mixed_;   // the two source rows mixed, two words a pixel
    std::vector<int> left_, right_;      // each destination column's source byte and weight
};

// What libpng's calls share with the jump back on an error: on the heap, so that the jump
// finds it as it was.
struct Reading {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::optional<ShrunkPicture> picture;
    std::unique_ptr<RowShrinker> shrinker;
    ~Reading() {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void JumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void NoWarnings(png_structp, png_const_charp) {}

}  // namespace

std::optional<ShrunkPicture> LoadPngShrunk(const std::string& file, int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const auto reading = std::make_unique<Reading>();
    Reading& r = *reading;
    r.file = std::fopen(file.c_str(), "rb");
    if (!r.file) return std::nullopt;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, NoWarnings);
    if (!r.png) return std::nullopt;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return std::nullopt;
    if (setjmp(png_jmpbuf(r.png))) return std::nullopt;
    png_init_io(r.png, r.file);
#ifdef PNG_IGNORE_ADLER32
    // Each chunk's CRC already guards the compressed bytes; the second sum over every
    // decoded byte cost a fifth of the time.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(r.png, r.info);
    png_uint_32 fileW = 0, fileH = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &fileW, &fileH, &depth, &colorType, &interlace, nullptr, nullptr);
    const bool rgb = colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    // Two source pixels each way at least: the filter reads a pixel and its neighbour.
    const bool smaller =
        static_cast<png_uint_32>(w) <= fileW && static_cast<png_uint_32>(h) <= fileH &&
        (static_cast<png_uint_32>(w) < fileW || static_cast<png_uint_32>(h) < fileH);
    if (depth != 8 || !rgb || interlace != PNG_INTERLACE_NONE || !smaller || fileW < 2 ||
        fileH < 2 || fileW > 0xFFFF || fileH > 0xFFFF)
        return std::nullopt;
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    ShrunkPicture& picture = r.picture.emplace();
    picture.w = w;
    picture.h = h;
    picture.fileW = static_cast<int>(fileW);
    picture.fileH = static_cast<int>(fileH);
    picture.argb.resize(static_cast<std::size_t>(w) * h);
    r.shrinker =
        std::make_unique<RowShrinker>(picture.fileW, picture.fileH, w, h, picture.argb.data());
    for (png_uint_32 y = 0; y < fileH; ++y) {
        png_read_row(r.png, r.shrinker->NextRow(), nullptr);
        r.shrinker->Added();
    }
    png_read_end(r.png, nullptr);
    picture.opaque = r.shrinker->opaque();
    return std::move(r.picture);
}

}  // namespace plat
