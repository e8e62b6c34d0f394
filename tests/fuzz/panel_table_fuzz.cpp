// The stack panel manager's panel table text through its reader; every failure
// must be the documented std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_support.h"
#include "ui/ui_mgr_old.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        UIMgrOld::ReadPanelTable(fuzzsupport::Bytes(data, size), "panel table");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
