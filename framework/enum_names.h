#pragma once
// The declared names of an enumeration's values, with no table to keep up to
// date. The compiler spells a template argument in its function signature:
// "... [with auto V = ns::Fruit::Apple]" (g++), "... [V = ns::Fruit::Apple]"
// (clang), and "(ns::Fruit)9" for a value no member has. Values from -128 to
// 255 are looked up; others have no name here.
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace VUtils {
namespace enum_names {

// A plain pointer: a std::string_view result would add its own typedef to g++'s text.
// Kept tiny: it is made once for every value looked up, and the parsing is not.
template <auto V>
const char* Signature() {
    return __PRETTY_FUNCTION__;
}

// The name a signature spells for its value; empty for a number with no name.
inline std::string_view NameInSignature(std::string_view text) {
    const std::size_t at = text.rfind("V = ");
    if (at == std::string_view::npos) return {};
    text = text.substr(at + 4);
    text = text.substr(0, text.find_first_of(";]"));
    // "(ns::Fruit)9": a number after the closing parenthesis has no name.
    const std::size_t close = text.rfind(')');
    const std::string_view tail = close == std::string_view::npos ? text : text.substr(close + 1);
    if (tail.empty() || tail.find_first_not_of("-0123456789") == std::string_view::npos) return {};
    const std::size_t scope = text.rfind("::");
    return scope == std::string_view::npos ? text : text.substr(scope + 2);
}

template <class E>
struct Range {
    using U = std::underlying_type_t<E>;
    static constexpr long long first =
        std::is_signed_v<U> ? std::max<long long>(-128, std::numeric_limits<U>::min()) : 0;
    static constexpr long long last = std::cmp_less(std::numeric_limits<U>::max(), 255)
                                          ? static_cast<long long>(std::numeric_limits<U>::max())
                                          : 255;
};

template <class E, std::size_t... I>
std::array<const char*, sizeof...(I)> SignaturesOf(std::index_sequence<I...>) {
    return {Signature<static_cast<E>(Range<E>::first + static_cast<long long>(I))>()...};
}

// Read once, at the first look-up.
template <class E>
const auto& Names() {
    constexpr std::size_t count = Range<E>::last - Range<E>::first + 1;
    static const auto names = [] {
        const std::array<const char*, count> signatures =
            SignaturesOf<E>(std::make_index_sequence<count>{});
        std::array<std::string_view, count> result;
        for (std::size_t i = 0; i < count; ++i) result[i] = NameInSignature(signatures[i]);
        return result;
    }();
    return names;
}

}  // namespace enum_names

// The name the value is declared with; empty for a value no member has.
template <class E>
requires std::is_enum_v<E> std::string_view EnumName(E value) {
    using R = enum_names::Range<E>;
    const auto number = static_cast<std::underlying_type_t<E>>(value);
    if (std::cmp_less(number, R::first) || std::cmp_greater(number, R::last)) return {};
    return enum_names::Names<E>()[static_cast<std::size_t>(number - R::first)];
}

}  // namespace VUtils
