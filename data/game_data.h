#pragma once
// Base of a persisted record type T (which derives GameData<T>): its singleton,
// and its load and save as one whole object under the store key "save".
#include <optional>
#include <string>

#include "platform/context.h"
#include "platform/log.h"
#include "platform/save_store.h"

template <class T>
class GameData {
  public:
    inline static const std::string SAVE_LBL = "save";

    virtual ~GameData() = default;

    // The record, made with T's parameterless constructor on the first call and
    // kept in the engine's context. Main thread only.
    static T& Ins() { return plat::Context::Current().Get<T>(); }

    // Fills the record from the store; a field the file lacks keeps its value.
    // When nothing is stored, or the file is no record, it writes itself at
    // once (a file that is no record is moved aside first). A stored file that
    // cannot be opened or read, or one that cannot be moved aside, stays as it
    // is: no save of this record writes over it (savesThisRun() is false).
    virtual void Load();
    // Writes the whole record. A failure is logged with its reason and leaves
    // the previous file whole; the game goes on.
    virtual void Save();
    // The next Ins() makes a fresh record. The old one lives on with the engine,
    // so references taken before stay valid.
    void Dispose() { plat::Context::Current().Forget<T>(); }
    // False once Load has found a stored file it must not write over: this
    // run's progress will not be kept.
    bool savesThisRun() const { return !keepStored_; }

  private:
    std::optional<std::string> keepStored_;  // why the stored file must not be written over
};

template <class T>
void GameData<T>::Load() {
    plat::Log::Info("In Load");
    std::optional<std::string> unreadable;    // read, but no record
    std::optional<std::string> inaccessible;  // there, but could not be read now
    try {
        plat::SaveStore::ReadInto(SAVE_LBL, static_cast<T&>(*this));
        return;
    } catch (const plat::SaveStoreError& e) {
        if (e.kind() == plat::SaveStoreError::Kind::Inaccessible)
            inaccessible = e.what();
        else if (e.kind() != plat::SaveStoreError::Kind::Missing)
            unreadable = e.what();
    } catch (const std::exception& e) {
        unreadable = e.what();
    }
    plat::Log::Info("In-Load-Save");
    if (inaccessible) {
        // Most likely whole, though tried again: an I/O error, no descriptors left, no permission.
        keepStored_ = *inaccessible;
        plat::Log::Error("GameData/Load()/存档文件无法打开或读取（" + *inaccessible +
                         "），原文件保持不动，本次运行不写入存档");
    } else if (unreadable) {
        try {
            if (const auto aside = plat::SaveStore::KeepAside(SAVE_LBL))
                plat::Log::Error("GameData/Load()/存档无法读取（" + *unreadable +
                                 "），原文件已保留为 " + aside->string());
            else
                plat::Log::Error("GameData/Load()/存档无法读取：" + *unreadable);
        } catch (const std::exception& e) {
            // Writing now would destroy the only copy of the player's progress.
            keepStored_ = e.what();
            plat::Log::Error("GameData/Load()/存档无法读取（" + *unreadable +
                             "），原文件无法保留，本次运行不写入存档：" + e.what());
        }
    }
    Save();
}

template <class T>
void GameData<T>::Save() {
    if (keepStored_) return;  // Load has said why
    plat::SaveStore::Written written;
    try {
        written = plat::SaveStore::Write(SAVE_LBL, static_cast<const T&>(*this));
    } catch (const std::exception& e) {
        plat::Log::Error(std::string("GameData/Save()/存档失败：") + e.what());
        return;
    }
    plat::Log::Info("存档！！");
    if (written.notDurable)
        plat::Log::Error("GameData/Save()/新存档已就位，但可能尚未写入磁盘，断电可能丢失：" +
                         *written.notDurable);
}
