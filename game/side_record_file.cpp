/*
 * Guards one stored record against being overwritten when its content could not be recovered. Read
 * or KeepDamagedAside sets keepStored_ on failure, nothing resets it, and Write then does nothing
 * for the life of this object. Call them before the first Write.
 */
#include "game/side_record_file.h"

#include "platform/log.h"
#include "platform/save_store.h"

SideRecordFile::SideRecordFile(std::string key, std::string owner, std::string recordName)
    : key_(std::move(key)), owner_(std::move(owner)), name_(std::move(recordName)) {}

std::optional<std::string> SideRecordFile::Read() {
    const std::string where = owner_ + "/OnCreated()/ " + name_;
    try {
        return plat::SaveStore::ReadText(key_);
    } catch (const plat::SaveStoreError& e) {
        // A missing file leaves writing allowed, so the first Write can create it; the caller gets
        // the same empty result as for an unreadable one.
        if (e.kind() == plat::SaveStoreError::Kind::Missing) return std::nullopt;
        keepStored_ = true;
        plat::Log::Error(where + "无法读取，本次运行不写入：" + e.what());
    } catch (const std::exception& e) {  // no save folder at all
        keepStored_ = true;
        plat::Log::Error(where + "无法读取：" + e.what());
    }
    return std::nullopt;
}

bool SideRecordFile::KeepDamagedAside(const std::string& damage, const std::string& salvaged) {
    const std::string where = owner_ + "/OnCreated()/ " + name_ + "有损坏（" + damage + "），";
    try {
        const auto aside = plat::SaveStore::KeepAside(key_);
        plat::Log::Error(where + "读出 " + salvaged +
                         (aside ? "，原文件已保留为 " + aside->string() : std::string()));
        return true;
    } catch (const std::exception& e) {
        // Writing now would destroy what could not be read.
        keepStored_ = true;
        plat::Log::Error(where + "原文件无法保留，本次运行不写入：" + e.what());
        return false;
    }
}

void SideRecordFile::Write(const nlohmann::json& record) {
    if (keepStored_) return;
    try {
        plat::SaveStore::WriteJson(key_, record);
    } catch (const std::exception& e) {
        // A failed write does not set keepStored_, so the next Write tries again.
        plat::Log::Error(owner_ + "/Save()/ " + name_ + "未能保存：" + e.what());
    }
}
