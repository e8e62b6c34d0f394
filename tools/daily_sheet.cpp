// Draws puzzles of the day and reports them: one line per day (theme, differences, redraws,
// the pictures' checksums, the spots, the time it took) and why each refused drawing was
// refused. --sheet FILE: a contact sheet of those days, a row each: the top copy, then the
// bottom one with its spots outlined. --copies DIR: each day's copies at full size
// (DIR/YYYY-MM-DD-top.png and -bottom.png).
//     build/daily_sheet --sheet docs/img/daily_week.png 2027-01-04 7
//     build/daily_sheet 2027-01-01 365          (the redraws over a year)
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/image_file.h"
#include "puzzle/daily_puzzle.h"

namespace {

constexpr int kShrink = 2;  // each copy at half size
constexpr int kGap = 12;

// Pastes the picture shrunk by kShrink (each pixel the mean of a square) with its corner at
// (ox, oy), outlining the spots when given.
void Paste(plat::ImageRgba& sheet, const plat::ImageRgba& picture, int ox, int oy,
           const std::vector<puzzle::PuzzleSpot>* spots) {
    for (int y = 0; y < picture.h / kShrink; ++y) {
        for (int x = 0; x < picture.w / kShrink; ++x) {
            std::uint8_t* out = sheet.Pixel(ox + x, oy + y);
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy) {
                    for (int dx = 0; dx < kShrink; ++dx) {
                        sum += picture.Pixel(x * kShrink + dx, y * kShrink + dy)[c];
                    }
                }
                out[c] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
        }
    }
    if (spots == nullptr) return;
    for (const puzzle::PuzzleSpot& s : *spots) {
        const int x0 = ox + s.x0 / kShrink, x1 = ox + s.x1 / kShrink - 1;
        const int y0 = oy + s.y0 / kShrink, y1 = oy + s.y1 / kShrink - 1;
        auto put = [&](int x, int y) {
            std::uint8_t* p = sheet.Pixel(x, y);
            p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
        };
        for (int t = 0; t < 2; ++t) {
            for (int x = x0; x <= x1; ++x) put(x, y0 + t), put(x, y1 - t);
            for (int y = y0; y <= y1; ++y) put(x0 + t, y), put(x1 - t, y);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string sheetPath, copiesDir;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        const std::string option = argv[arg];
        if (option == "--sheet") {
            sheetPath = argv[arg + 1];
        } else if (option == "--copies") {
            copiesDir = argv[arg + 1];
        } else {
            break;
        }
    }
    puzzle::CivilDay day{};
    int days = 0;
    if (arg + 2 != argc ||
        std::sscanf(argv[arg], "%d-%d-%d", &day.year, &day.month, &day.day) != 3 ||
        (days = std::atoi(argv[arg + 1])) < 1) {
        std::fprintf(stderr,
                     "usage: daily_sheet [--sheet FILE.png] [--copies DIR] YYYY-MM-DD DAYS\n");
        return 2;
    }
    plat::ImageRgba sheet;
    int redrawn = 0, redraws = 0;
    double slowest = 0, total = 0;
    for (int i = 0; i < days; ++i, day = puzzle::DayOfNumber(puzzle::DayNumber(day) + 1)) {
        const auto start = std::chrono::steady_clock::now();
        const puzzle::DailyPuzzle p = puzzle::MakeDailyPuzzle(day);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowest = std::max(slowest, ms);
        total += ms;
        redrawn += p.redraws > 0 ? 1 : 0;
        redraws += p.redraws;
        std::printf(
            "%04d-%02d-%02d %-14s %zu differences, %d redraws, top %016llx bottom "
            "%016llx, %.0f ms, spots",
            day.year, day.month, day.day, p.theme.c_str(), p.spots.size(), p.redraws,
            static_cast<unsigned long long>(puzzle::PictureChecksum(p.top)),
            static_cast<unsigned long long>(puzzle::PictureChecksum(p.bottom)), ms);
        for (const puzzle::PuzzleSpot& s : p.spots) {
            std::printf(" [%d,%d,%d,%d]", s.x0, s.y0, s.x1, s.y1);
        }
        std::printf("\n");
        // Why the drawings before it were refused.
        std::vector<std::string> problems;
        for (int attempt = 0; attempt < p.redraws; ++attempt) {
            puzzle::DrawDailyPuzzle(day, attempt, problems);
            for (const std::string& problem : problems) {
                std::printf("    refused drawing %d: %s\n", attempt, problem.c_str());
            }
        }
        if (!copiesDir.empty()) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
            const std::string base = copiesDir + "/" + date;
            if (!plat::SavePng(p.top, base + "-top.png") ||
                !plat::SavePng(p.bottom, base + "-bottom.png")) {
                return 1;
            }
        }
        if (sheetPath.empty() || p.top.w == 0) continue;
        const int w = p.top.w / kShrink, h = p.top.h / kShrink;
        if (sheet.w == 0) {
            sheet = plat::MakeImage(2 * w + 3 * kGap, days * (h + kGap) + kGap);
            for (size_t b = 0; b < sheet.rgba.size(); ++b) sheet.rgba[b] = b % 4 == 3 ? 255 : 48;
        }
        const int y = kGap + i * (h + kGap);
        Paste(sheet, p.top, kGap, y, nullptr);
        Paste(sheet, p.bottom, 2 * kGap + w, y, &p.spots);
    }
    std::printf(
        "%d days: %d redrawn (%d redraws in all), %.0f ms a puzzle on average, slowest "
        "%.0f ms\n",
        days, redrawn, redraws, total / days, slowest);
    if (!sheetPath.empty() && !plat::SavePng(sheet, sheetPath)) return 1;
    return 0;
}
