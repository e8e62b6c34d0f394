#include "game/daily_level.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace daily {

puzzle::CivilDay CivilDayOf(DateTime day) {
    return {day.Year(), day.Month(), day.Day()};
}

std::string Title(DateTime day) {
    return std::to_string(day.Month()) + "月" + std::to_string(day.Day()) + "日 每日挑战";
}

nlohmann::json Describe(const puzzle::DailyPuzzle& made) {
    nlohmann::json spots = nlohmann::json::array();
    for (const puzzle::PuzzleSpot& s : made.spots) spots.push_back({s.x0, s.y0, s.x1, s.y1});
    const DateTime day(made.day.year, made.day.month, made.day.day);
    auto sum = [](const plat::ImageRgba& picture) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx",
                      static_cast<unsigned long long>(puzzle::PictureChecksum(picture)));
        return std::string(hex);
    };
    return {{"day", day.ToString("yyyy-MM-dd")},
            {"theme", made.theme},
            {"redraws", made.redraws},
            {"spots", spots},
            {"pictures", {sum(made.top), sum(made.bottom)}}};
}

plat::Node* MakePicture(DateTime day, plat::Node& parent, const PuzzleMaker& make) {
    const std::string date = day.ToString("yyyy-MM-dd");
    plat::Engine& engine = parent.tree().engine();
    plat::Node* clone = nullptr;
    try {
        const auto start = std::chrono::steady_clock::now();
        puzzle::DailyPuzzle made = make(CivilDayOf(day));
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        plat::Log::Info("daily: " + Describe(made).dump() + " made in " +
                        std::to_string(static_cast<int>(took.count())) + " ms");
        const plat::Prefab prefab{
            "daily puzzle " + date,
            puzzle::DailyLevelTree(made, ROOT_NAME, TOP_SPRITE, BOTTOM_SPRITE)};
        plat::MemoryPictures& memory = engine.resources().memoryPictures();
        std::vector<plat::PictureRegistration> registered;
        registered.emplace_back(memory, TOP_SPRITE, std::move(made.top));
        registered.emplace_back(memory, BOTTOM_SPRITE, std::move(made.bottom));
        clone = engine.resources().Instantiate(prefab, parent);
        if (clone) clone->AddComponent<DailyPicturesSc>().registrations = std::move(registered);
    } catch (const std::exception& e) {
        plat::Log::Error("daily/MakePicture()/ 今日谜题生成失败 " + date + "：" + e.what());
        if (clone) clone->Destroy();
        return nullptr;
    }
    if (!clone) plat::Log::Error("daily/MakePicture()/ 今日谜题加载失败 " + date);
    return clone;
}

}  // namespace daily
