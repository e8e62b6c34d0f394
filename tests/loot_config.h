#pragma once
// A config table row of the kind the weighted draws read: which group it is
// in, how it draws, and its weight. Shared by the config tests and their fuzz target.
#include "platform/reflect.h"

namespace testsupport {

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

// Declares only some of a random cell's fields.

}  // namespace testsupport
