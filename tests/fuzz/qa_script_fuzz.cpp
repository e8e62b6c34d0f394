// A QA script's text through the parser; every failure must be a ScriptError.
#include <cstddef>
#include <cstdint>

#include "app/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        app::ParseScript(fuzzsupport::Bytes(data, size), "fuzz.txt");
    } catch (const app::ScriptError&) {
    }
    return 0;
}
