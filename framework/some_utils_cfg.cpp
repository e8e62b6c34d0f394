#include "framework/some_utils_cfg.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/random_draws.h"

namespace SomeUtils {
namespace {
// A piece reads as a decimal parse reads it: white space around the number and
// one leading sign are allowed, nothing else (stored config files have both).
template <class N>
std::optional<N> ParsePiece(std::string_view piece) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::size_t first = piece.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    piece = piece.substr(first, piece.find_last_not_of(kSpace) - first + 1);
    // from_chars takes a minus but no plus; a sign after the plus is a second sign.
    if (piece.starts_with('+')) {
        piece.remove_prefix(1);
        if (piece.starts_with('-')) return std::nullopt;
    }
    N number{};
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return number;
}

template <class N>
std::vector<N> SplitNumbers(std::string_view str, const char* operation) {
    std::vector<N> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = str.find('|', start);
        const std::string_view piece =
            str.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        const std::optional<N> number = ParsePiece<N>(piece);
        if (!number)
            throw std::invalid_argument(std::string("SomeUtils/") + operation +
                                        "/ 配置格式错误：\"" + std::string(piece) +
                                        "\" 不是数字，原文 \"" + std::string(str) + "\"");
        numbers.push_back(*number);
        if (bar == std::string_view::npos) return numbers;
        start = bar + 1;
    }
}
}  // namespace

int GetRandomId(const InsertionOrderedMap<int, float>& randomDic) {
    const float r = DrawValue();
    for (const auto& [key, threshold] : randomDic)
        if (threshold > r) return key;
    return 0;
}

std::vector<int> SpliteCfg(std::string_view str) {
    return SplitNumbers<int>(str, "SpliteCfg()");
}

std::vector<double> SpliteCfgToDb(std::string_view str) {
    return SplitNumbers<double>(str, "SpliteCfgToDb()");
}

}  // namespace SomeUtils
