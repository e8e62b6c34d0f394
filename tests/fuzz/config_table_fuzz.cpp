// A configuration table's text through the reader, then the random groups it
// makes and a draw from each. Every failure must be the reader's own error type.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "framework/cfg_mgr_parent.h"
#include "fuzz_support.h"

namespace {
struct LootConfig {
    static constexpr const char* kTypeName = "LootConfig";
    int Id = 0;
    int randomId = 0;
    int randomType = 0;
    int randomRes = 0;
    float probility = 0;
    static const plat::FieldTable<LootConfig>& Fields() {
        static const plat::FieldTable<LootConfig> table{
            .fields = {plat::Field("Id", &LootConfig::Id),
                       plat::Field("randomId", &LootConfig::randomId),
                       plat::Field("randomType", &LootConfig::randomType),
                       plat::Field("randomRes", &LootConfig::randomRes),
                       plat::Field("probility", &LootConfig::probility)},
        };
        return table;
    }
};
}  // namespace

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
