// A stored save record's bytes through the store's read path and the record's
// own load: a damaged record must end in the fresh record or the stored one,
// with maxLvl and adTimes in range, never in a crash or a foreign error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "data/save_data.h"
#include "fuzz_support.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/save_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = fuzzsupport::ScratchFolder() / "save";
    static const plat::Context& context = *new plat::Context;  // the clock's home, never ended
    (void)context;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    plat::SaveStore::SetFolder(folder);
    fuzzsupport::WriteFile(plat::SaveStore::PathOf(SaveData::SAVE_LBL),
                           fuzzsupport::Bytes(data, size));

    const plat::LogCapture quiet;
    try {
        plat::SaveStore::Read<SaveData>(SaveData::SAVE_LBL);
    } catch (const plat::SaveStoreError&) {
    }
    SaveData record;
    record.Load();
    record.Init();  // the day check reads the stored saveTime
    if (record.maxLvl < 1 || record.maxLvl > SaveData::HIGHEST_LVL || record.adTimes < 0)
        std::abort();
    return 0;
}
