/*
 * Makes type names readable through the C++ ABI's demangler, falling back to the raw name.
 */
#include "platform/reflect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace plat {

std::string TypeName(std::type_index type) {
    if (type == typeid(std::string)) return "std::string";
    int status = 0;
    // The demangler allocates its result with malloc, so free releases it.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace plat
