#pragma once
// Stamina ("strength"): points that regenerate one every fixed number of
// seconds up to a maximum, also across pauses and between runs, with the time
// away measured on the network clock so that moving the phone's clock gains
// nothing. Every change is announced on the event bus. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/singletons.h"

// Where the stamina numbers are persisted; implemented by the user's save record.
class IStrnthData {
  public:
    virtual ~IStrnthData() = default;
    virtual std::int32_t strenCountTime() const = 0;
    virtual void strenCountTime(std::int32_t value) = 0;
    virtual std::int32_t currStrenNum() const = 0;
    virtual void currStrenNum(std::int32_t value) = 0;
    // When the record was last saved, as a date-time text written from the
    // network clock's Now; nothing when it was never saved.
    virtual std::optional<std::string> getSaveTime() const = 0;
};

class StrengthGOSc : public MonoSgltnGOPrnt<StrengthGOSc> {
    SPOT_COMPONENT(StrengthGOSc)

  public:
    static constexpr const char* UPDATE_VIEW_EVT = "StrnGOSc_UD_VW_EVT";

    // Sets interval, maximum and persistence every call; only the first call
    // credits the time since the last save and starts the per-second routine.
    // The record must outlive this component. Throws std::invalid_argument for
    // an interval below 1 s, or a save time that is not a date-time text.
    void InitOnce(std::int32_t _addStrnTime, std::int32_t _maxStrnNum, IStrnthData& _iStrnthData);
    // Adds (positive) or spends (negative); false, with nothing changed, when
    // the counter would go below 0.
    bool changeStrenNum(std::int32_t num);
    void FullStrenNum();
    // Replaces the maximum; the current points are left as they are.
    void RaiseMaxStrn(std::int32_t num);
    // Credits elapsed seconds; a negative gap counts as none.
    void initTimeByGap(std::int32_t _timeGap);
    void updateSaveData();
    void updateView();
    void PerSecFun();

    std::int32_t StrenCountTime() const { return strenCountTime; }
    std::int32_t CurrStrenNum() const { return currStrenNum; }
    std::int32_t MaxStrenNum() const { return maxStrenNum; }

    void OnAppPause(bool paused) override;

  private:
    // Seconds of the network clock since `since`, held within 32 bits.
    static std::int32_t GapSince(std::int64_t since);

    bool haveInited = false;
    std::int32_t maxStrenNum = 0;
    std::int32_t addStrenTime = 0;
    std::int32_t currStrenNum = 0;
    std::int32_t strenCountTime = 0;
    IStrnthData* iStrnthData = nullptr;  // not owned
    std::int64_t lastPauseTime = 0;
};
