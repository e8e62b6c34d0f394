#pragma once
// Base of a persisted record type T (which derives GameData<T>): its singleton,
// and its load and save as one whole object under the store key "save".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/some_utils_copy.h"
#include "platform/log.h"
#include "platform/save_store.h"

template <class T>
class GameData {
  public:
    inline static const std::string SAVE_LBL = "save";

    virtual ~GameData() = default;

    // The record, made with T's parameterless constructor on the first call. Main thread only.
    static T& Ins() {
        if (!_ins) _ins = std::make_unique<T>();
        return *_ins;
    }

    // Fills the record from the store. When nothing can be read it keeps its
    // values and writes itself at once; an unreadable file is moved aside first.
    virtual void Load();
    // Writes the whole record. A failure is logged with its reason and leaves
    // the previous file whole; the game goes on.
    virtual void Save();
    // The next Ins() makes a fresh record. The old one lives on to the end of
    // the run, so references taken before stay valid.
    void Dispose() {
        if (_ins) disposed_.push_back(std::move(_ins));
    }

  protected:
    inline static std::unique_ptr<T> _ins;

  private:
    inline static std::vector<std::unique_ptr<T>> disposed_;
};

template <class T>
void GameData<T>::Load() {
    plat::Log::Info("In Load");
    std::optional<std::string> unreadable;  // why a stored file could not be used
    try {
        const T stored = plat::SaveStore::Read<T>(SAVE_LBL);
        SomeUtils::CopyFieldObjToObj(stored, static_cast<T&>(*this));
        return;
    } catch (const plat::SaveStoreError& e) {
        if (e.kind() != plat::SaveStoreError::Kind::Missing) unreadable = e.what();
    } catch (const std::exception& e) {
        unreadable = e.what();
    }
    plat::Log::Info("In-Load-Save");
    if (unreadable) {
        try {
            if (const auto aside = plat::SaveStore::KeepAside(SAVE_LBL))
                plat::Log::Error("GameData/Load()/存档无法读取（" + *unreadable +
                                 "），原文件已保留为 " + aside->string());
            else
                plat::Log::Error("GameData/Load()/存档无法读取：" + *unreadable);
        } catch (const std::exception& e) {
            // Writing now would destroy the only copy of the player's progress.
            plat::Log::Error("GameData/Load()/存档无法读取（" + *unreadable +
                             "），原文件无法保留，暂不写入新存档：" + e.what());
            return;
        }
    }
    Save();
}

template <class T>
void GameData<T>::Save() {
    try {
        plat::SaveStore::Write(SAVE_LBL, static_cast<const T&>(*this));
    } catch (const std::exception& e) {
        plat::Log::Error(std::string("GameData/Save()/存档失败：") + e.what());
        return;
    }
    plat::Log::Info("存档！！");
}
