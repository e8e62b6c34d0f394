#pragma once
// The system's wording of an errno value, for error messages.
#include <string>
#include <system_error>

namespace plat {

inline std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

}  // namespace plat
