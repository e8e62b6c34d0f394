#include "platform/png_shrink.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// destination row (RGBA too) as soon as both of its source rows are in: two rows are kept.
class RowShrinker {
  public:
    RowShrinker(int fileW, int fileH, int w, int h, std::uint8_t* out)
        : fileW_(fileW),
          fileH_(fileH),
          w_(w),
          h_(h),
          rows_(fileH, h),
          columns_(fileW, w),
          out_(out),
          at_(rows_.start) {
        for (auto& row : kept_) row.resize(static_cast<std::size_t>(fileW) * 4);
        mixed_.resize(static_cast<std::size_t>(fileW) * 4);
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
            opaque_ = (all >> 24) == 0xFF;  // alpha, the fourth byte (little-endian)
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

    void WriteRow() {
        const int below = Padded(next_) ? 0 : Axis::Weight(at_);
        MixRows(kept_[FirstRow(next_) % 2].data(), kept_[SecondRow(next_) % 2].data(), below);
        std::uint8_t* out = out_ + static_cast<std::size_t>(next_) * w_ * 4;
        for (int x = 0; x < w_; ++x) MixColumns(&mixed_[4 * left_[x]], right_[x], out + 4 * x);
        at_ += rows_.step;
        ++next_;
    }

    // Down first, for the whole row, keeping the fraction as SDL's SSE2 code does.
    void MixRows(const std::uint8_t* top, const std::uint8_t* bottom, int below) {
        const int above = kWeightOne - below;
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper = _mm_set1_epi16(static_cast<short>(above));
        const __m128i lower = _mm_set1_epi16(static_cast<short>(below));
        for (; i + 16 <= mixed_.size(); i += 16) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
            const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), upper),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), lower));
            const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), upper),
                                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), lower));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&mixed_[i]), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&mixed_[i + 8]), high);
        }
#endif
        for (; i < mixed_.size(); ++i)
            mixed_[i] = static_cast<std::uint16_t>(top[i] * above + bottom[i] * below);
    }

    // Then across, from a mixed pixel and the one after it, rounded down once.
    static void MixColumns(const std::uint16_t* pair, int right, std::uint8_t* out) {
#ifdef __SSE2__
        const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
        // Each channel of the two side by side, weighed by one multiply-add.
        const __m128i sides = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
        const short left = static_cast<short>(kWeightOne - right);
        const __m128i weights =
            _mm_set_epi16(static_cast<short>(right), left, static_cast<short>(right), left,
                          static_cast<short>(right), left, static_cast<short>(right), left);
        const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(sides, weights), 2 * kWeightBits);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, sums), sums);
        const int pixel = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &pixel, 4);
#else
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<std::uint8_t>(
                (pair[c] * (kWeightOne - right) + pair[c + 4] * right) >> (2 * kWeightBits));
#endif
    }

    int fileW_, fileH_, w_, h_;
    Axis rows_, columns_;
    std::uint8_t* out_;
    int at_;        // the next destination row's place in the source
    int next_ = 0;  // the next destination row
    int added_ = 0;
    bool opaque_ = true;
    std::vector<std::uint8_t> kept_[2];  // the last two source rows, by their parity
    std::vector<std::uint16_t> mixed_;   // the two source rows mixed, a word a channel
    std::vector<int> left_, right_;      // each destination column's source column, and
                                         // the weight of the one after it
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
    const bool smaller =
        static_cast<png_uint_32>(w) <= fileW && static_cast<png_uint_32>(h) <= fileH &&
        (static_cast<png_uint_32>(w) < fileW || static_cast<png_uint_32>(h) < fileH);
    // Two source pixels each way at least: the filter reads a pixel and its neighbour.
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
    picture.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    r.shrinker =
        std::make_unique<RowShrinker>(picture.fileW, picture.fileH, w, h, picture.rgba.data());
    for (png_uint_32 y = 0; y < fileH; ++y) {
        png_read_row(r.png, r.shrinker->NextRow(), nullptr);
        r.shrinker->Added();
    }
    png_read_end(r.png, nullptr);
    picture.opaque = r.shrinker->opaque();
    return std::move(r.picture);
}

}  // namespace plat
