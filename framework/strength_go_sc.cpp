/*
 * Keeps stamina as a number of points plus the seconds counted towards the next one. InitOnce
 * loads both from the record, credits the time away through initTimeByGap and starts PerSecFun,
 * which then counts second by second; OnAppPause credits a pause by the same route. updateSaveData
 * copies the two numbers to the record, and updateView tells listeners to read them again.
 */
#include "framework/strength_go_sc.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "data/date_time.h"
#include "data/network_time.h"
#include "data/time_helper.h"
#include "framework/event_bus.h"

namespace {
// Holds an oversized gap at the 32-bit limit, where a plain cast would change its value and
// perhaps its sign.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void StrengthGOSc::InitOnce(std::int32_t _addStrnTime, std::int32_t _maxStrnNum,
                            IStrnthData& _iStrnthData) {
    if (_addStrnTime < 1)
        throw std::invalid_argument("StrengthGOSc/InitOnce()/ 体力恢复间隔至少1秒：" +
                                    std::to_string(_addStrnTime));
    maxStrenNum = _maxStrnNum;
    addStrenTime = _addStrnTime;
    iStrnthData = &_iStrnthData;
    if (haveInited) return;

    // Read before marking the service initialised, so that a bad text can be
    // corrected and InitOnce called again.
    std::int64_t savedSecond = 0;
    // Without a save time savedSecond stays 0, and the gap credited below is the whole network
    // stamp.
    if (const std::optional<std::string> saveTime = iStrnthData->getSaveTime())
        savedSecond = std::stoll(TimeHelper::ConvertDateTime(DateTime::Parse(*saveTime)));
    haveInited = true;

    strenCountTime = iStrnthData->strenCountTime();
    currStrenNum = iStrnthData->currStrenNum();
    // Needs the counter and points loaded just above, because it adds to them.
    initTimeByGap(GapSince(savedSecond));
    tree().engine().StartEverySecond(*this, [this] { PerSecFun(); });
    updateSaveData();
    updateView();
}

bool StrengthGOSc::changeStrenNum(std::int32_t num) {
    // Summed in 64 bits so that a large num cannot overflow. With a maximum of 30, 3 points and -5
    // give -2 and are refused; 28 points and +5 are cut to 30 and clear the counter.
    const std::int64_t wanted = std::int64_t{currStrenNum} + num;
    if (wanted < 0) return false;
    if (wanted >= maxStrenNum) {
        currStrenNum = maxStrenNum;
        strenCountTime = 0;
    } else {
        currStrenNum = static_cast<std::int32_t>(wanted);
    }
    updateSaveData();
    updateView();
    return true;
}

// Sends no event itself; once the per-second routine runs, its next tick refreshes the view.
void StrengthGOSc::FullStrenNum() {
    currStrenNum = maxStrenNum;
    if (iStrnthData) iStrnthData->currStrenNum(currStrenNum);
    strenCountTime = 0;
    if (iStrnthData) iStrnthData->strenCountTime(strenCountTime);
}

void StrengthGOSc::RaiseMaxStrn(std::int32_t num) {
    maxStrenNum = num;
}

void StrengthGOSc::initTimeByGap(std::int32_t _timeGap) {
    if (currStrenNum >= maxStrenNum) {
        strenCountTime = 0;
        return;
    }
    // Before InitOnce there is no interval yet: nothing to credit.
    if (addStrenTime < 1) return;
    // With an interval of 300, 200 s already counted and a gap of 500, counted is 700: two points
    // are added and 100 s stay towards the next.
    const std::int64_t counted = std::int64_t{strenCountTime} + std::max(_timeGap, 0);
    const std::int64_t points = counted / addStrenTime;
    strenCountTime = static_cast<std::int32_t>(counted % addStrenTime);
    if (currStrenNum + points >= maxStrenNum) {
        currStrenNum = maxStrenNum;
        strenCountTime = 0;
    } else {
        currStrenNum += static_cast<std::int32_t>(points);
    }
}

void StrengthGOSc::updateSaveData() {
    if (!iStrnthData) return;  // nothing to write to before InitOnce
    iStrnthData->strenCountTime(strenCountTime);
    iStrnthData->currStrenNum(currStrenNum);
}

void StrengthGOSc::updateView() {
    EventManager::SendMessage(UPDATE_VIEW_EVT, EventMsg());
}

void StrengthGOSc::PerSecFun() {
    // At the maximum nothing is counted or saved, but the view event still goes out each second.
    if (currStrenNum < maxStrenNum) {
        if (++strenCountTime >= addStrenTime) {
            ++currStrenNum;
            strenCountTime = 0;
        }
        updateSaveData();
    }
    updateView();
}

// Pausing only notes the network stamp. With a 60 s interval, an empty counter and room below the
// maximum, a 90 s pause gives one point and leaves 30 s counted.
void StrengthGOSc::OnAppPause(bool paused) {
    if (paused) {
        lastPauseTime = NetworkTime::Ins().NowStamp();
        return;
    }
    initTimeByGap(GapSince(lastPauseTime));
    updateView();
}

std::int32_t StrengthGOSc::GapSince(std::int64_t since) {
    return ClampToInt32(NetworkTime::Ins().NowStamp() - since);
}
