// A configuration table's text through the reader, then the random groups it
// makes and a draw from each. Every failure must be the reader's own error type.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "framework/cfg_mgr_parent.h"
#include "fuzz_support.h"
#include "tests/loot_config.h"

using testsupport::LootConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InsertionOrderedMap<int, LootConfig> rows;
    CfgMgrParent mgr;
    try {
        CfgMgrParent::AddTableRows(rows, "Vantle/JsonCfg/Loot", fuzzsupport::Bytes(data, size));
    } catch (const std::runtime_error&) {
        // the rows added before the failure stay and are drawn from below
    }
    mgr.InitRandom(rows);
    for (const auto& [randomId, group] : mgr.randomGroups) {
        mgr.getRanRes(randomId);
        mgr.getRanResArr(randomId, static_cast<int>(group.size()));
    }
    return 0;
}
