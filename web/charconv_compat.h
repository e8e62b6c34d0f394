#pragma once
// Included before every C++ source of the browser build (cmake/web.cmake). The C++
// library of Debian's emscripten (libc++ 14) lacks the floating-point from_chars and
// to_chars; these read and write the same texts through the C library, "C" locale.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace std {

// Decimal only, as the general format is: no white space, plus sign or hexadecimal,
// which strtod would take.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const string text(first, last);
    if (text.empty() || text.find_first_of("xX") != string::npos ||
        string_view(" \t\n\v\f\r+").find(text[0]) != string_view::npos)
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double read = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), errc::result_out_of_range};
    value = read;
    return {first + (end - text.c_str()), errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    double read = 0;
    const from_chars_result result = from_chars(first, last, read, format);
    if (result.ec == errc()) value = static_cast<float>(read);
    return result;
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                                                               : "%.*g";
    const int size = snprintf(nullptr, 0, pattern, precision, value);
    if (size < 0 || size > last - first) return {last, errc::value_too_large};
    string text(static_cast<size_t>(size) + 1, '\0');
    snprintf(text.data(), text.size(), pattern, precision, value);
    text.copy(first, static_cast<size_t>(size));
    return {first + size, errc()};
}

}  // namespace std
#endif
