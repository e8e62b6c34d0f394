// Draws the pictures of the level panel, the level chooser and the pass dialog
// into <res>/Vantle/Img/. Regenerate from the project root with:   build/gameart res/
// Each picture is a small SVG drawn by code, rasterised at the size it is shown at.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/design.h"
#include "platform/image_file.h"
#include "tools/png_repack.h"

namespace {

// Backgrounds cover the whole design canvas.
constexpr int kScreenW = plat::kDesignWidth;
constexpr int kScreenH = plat::kDesignHeight;

struct Art {
    std::string name;
    int w, h;
    std::string body;  // SVG elements in a view box of w x h
};

std::string Svg(const Art& art) {
    const std::string w = std::to_string(art.w), h = std::to_string(art.h);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h +
           "' viewBox='0 0 " + w + " " + h + "'>" + art.body + "</svg>";
}

// A vertical gradient from y0 to y1 in picture pixels (bounding-box units are not
// understood by the rasteriser).
std::string Gradient(const std::string& id, const std::string& top, const std::string& bottom,
                     int y0, int y1) {
    return "<defs><linearGradient id='" + id + "' gradientUnits='userSpaceOnUse' x1='0' y1='" +
           std::to_string(y0) + "' x2='0' y2='" + std::to_string(y1) +
           "'><stop offset='0' stop-color='" + top + "'/><stop offset='1' stop-color='" + bottom +
           "'/></linearGradient></defs>";
}

std::string ScreenRect(const std::string& fill) {
    return "<rect width='" + std::to_string(kScreenW) + "' height='" + std::to_string(kScreenH) +
           "' fill='" + fill + "'/>";
}

// A pill button with a darker lip below, in the look of the title panel's buttons.
std::string Pill(int w, int h, const std::string& top, const std::string& bottom,
                 const std::string& lip) {
    const std::string r = std::to_string(h / 2 - 4);
    const std::string bw = std::to_string(w), bh = std::to_string(h - 8);
    return Gradient("g", top, bottom, 0, h - 8) + "<rect x='0' y='8' width='" + bw + "' height='" +
           bh + "' rx='" + r + "' fill='" + lip + "'/><rect x='0' y='0' width='" + bw +
           "' height='" + bh + "' rx='" + r + "' fill='url(#g)'/>";
}

std::string Star(double cx, double cy, double outer, const std::string& fill = "#FFC83D",
                 const std::string& edge = "#B86E00") {
    std::string points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double radius = i % 2 == 0 ? outer : outer * 0.45;
        points += std::to_string(cx + radius * std::cos(angle)) + "," +
                  std::to_string(cy + radius * std::sin(angle)) + " ";
    }
    return "<polygon points='" + points + "' fill='" + fill + "' stroke='" + edge +
           "' stroke-width='7' stroke-linejoin='round'/>";
}

std::vector<Art> Pictures() {
    std::vector<Art> art;

    // A padlock: grey shackle, golden body, dark keyhole, dark outline for any background.
    art.push_back({"lock", 120, 140,
                   "<path d='M30 66 V44 A30 30 0 0 1 90 44 V66' fill='none' stroke='#2B2F3A' "
                   "stroke-width='22' stroke-linecap='round'/>"
                   "<path d='M30 66 V44 A30 30 0 0 1 90 44 V66' fill='none' stroke='#B9C0CC' "
                   "stroke-width='12' stroke-linecap='round'/>" +
                       Gradient("body", "#FFD34D", "#E39A12", 60, 134) +
                       "<rect x='8' y='60' width='104' height='74' rx='16' fill='url(#body)' "
                       "stroke='#2B2F3A' stroke-width='6'/>"
                       "<circle cx='60' cy='90' r='11' fill='#3A2A12'/>"
                       "<rect x='55' y='94' width='10' height='24' rx='4' fill='#3A2A12'/>"});

    // The level panel's background: a calm sky-to-meadow wash behind the pictures.
    {
        std::string dots;
        for (int y = 60; y < kScreenH; y += 150)
            for (int x = (y / 150) % 2 ? 40 : 115; x < kScreenW; x += 150)
                dots += "<circle cx='" + std::to_string(x) + "' cy='" + std::to_string(y) +
                        "' r='14' fill='#FFFFFF' fill-opacity='0.35'/>";
        art.push_back(
            {"LevelBg", kScreenW, kScreenH,
             Gradient("bg", "#BFE6FF", "#DDF3D2", 0, kScreenH) + ScreenRect("url(#bg)") + dots});
    }

    art.push_back({"TitleBar", 1040, 170,
                   "<rect x='4' y='4' width='1032' height='162' rx='40' fill='#FFFDF6' "
                   "fill-opacity='0.92' stroke='#F2A949' stroke-width='8'/>"
                   "<rect x='560' y='30' width='4' height='110' fill='#F2C98A'/>"});

    art.push_back({"BtnBack", 380, 130, Pill(380, 130, "#6EC3FF", "#3C8FE0", "#2A69B0")});
    art.push_back({"BtnTip", 380, 130, Pill(380, 130, "#FFB55C", "#FF7F3A", "#D85A22")});
    art.push_back({"BtnNext", 420, 140, Pill(420, 140, "#8BE07A", "#43B54A", "#2E8A36")});
    // The title's daily puzzle, in the size of its other buttons.
    art.push_back({"BtnDaily", 520, 150, Pill(520, 150, "#8BE07A", "#43B54A", "#2E8A36")});

    // The video badge on the hint button: a red screen with a play mark.
    art.push_back({"VideoIco", 96, 72,
                   "<rect x='4' y='4' width='88' height='64' rx='14' fill='#E8383D' "
                   "stroke='#FFFFFF' stroke-width='6'/>"
                   "<polygon points='38,20 38,52 64,36' fill='#FFFFFF'/>"});

    // A light bulb for the hint caption.
    art.push_back({"Bulb", 80, 100,
                   "<circle cx='40' cy='38' r='30' fill='#FFF3A6' stroke='#7A4A10' "
                   "stroke-width='6'/>"
                   "<rect x='26' y='66' width='28' height='20' rx='5' fill='#C7CCD6' "
                   "stroke='#7A4A10' stroke-width='5'/>"
                   "<path d='M30 40 Q40 26 50 40' fill='none' stroke='#E0A400' "
                   "stroke-width='5'/>"});

    // The chooser: sky, two hills, and a soft panel behind the grid.
    art.push_back({"ChooseBg", kScreenW, kScreenH,
                   Gradient("sky", "#7CC8FF", "#E6F5FF", 0, 1500) + ScreenRect("url(#sky)") +
                       "<ellipse cx='200' cy='260' rx='150' ry='50' fill='#FFFFFF' "
                       "fill-opacity='0.8'/>"
                       "<ellipse cx='880' cy='190' rx='130' ry='44' fill='#FFFFFF' "
                       "fill-opacity='0.8'/>"
                       "<path d='M0 1700 Q300 1560 620 1650 T1080 1620 V1920 H0 Z' "
                       "fill='#A8E08A'/>"
                       "<path d='M0 1800 Q360 1700 700 1790 T1080 1760 V1920 H0 Z' "
                       "fill='#6FC45A'/>"});
    art.push_back({"ListBack", 1000, 1400,
                   "<rect x='4' y='4' width='992' height='1392' rx='48' fill='#FFFFFF' "
                   "fill-opacity='0.55' stroke='#FFFFFF' stroke-width='8'/>"});

    // A level card: a picture frame over a coloured band.
    art.push_back({"LvlCell", 290, 300,
                   Gradient("card", "#FFFFFF", "#FFE2B8", 5, 295) +
                       "<rect x='5' y='5' width='280' height='290' rx='34' fill='url(#card)' "
                       "stroke='#F2A949' stroke-width='8'/>"
                       "<rect x='55' y='40' width='180' height='130' rx='12' fill='#BFE6FF' "
                       "stroke='#FFFFFF' stroke-width='8'/>"
                       "<path d='M63 162 Q110 110 150 140 T227 130 V162 Z' fill='#6FC45A'/>"
                       "<circle cx='196' cy='78' r='16' fill='#FFC83D'/>"
                       "<rect x='55' y='40' width='180' height='130' rx='12' fill='none' "
                       "stroke='#E0B070' stroke-width='3'/>"});
    // A line of the ending's list: a level and its stars.
    art.push_back({"LvlRow", 460, 140,
                   "<rect x='4' y='4' width='452' height='132' rx='30' fill='#FFF6E6' "
                   "stroke='#F2A949' stroke-width='6'/>"});
    art.push_back({"LvlCellShade", 290, 300,
                   "<rect x='5' y='5' width='280' height='290' rx='34' fill='#3E4656' "
                   "fill-opacity='0.62'/>"});

    // The mark of a tap that found nothing: a red cross edged in white, clear on any picture.
    {
        const std::string cross = "<path d='M24 24 L72 72 M72 24 L24 72' fill='none' ";
        art.push_back({"MissMark", 96, 96,
                       cross + "stroke='#FFFFFF' stroke-width='24' stroke-linecap='round'/>" +
                           cross + "stroke='#E8383D' stroke-width='13' stroke-linecap='round'/>"});
    }

    // One star earned, and one not: a star's place kept in grey.
    art.push_back({"StarOn", 160, 160,
                   Star(80, 86, 74) + "<path d='M58 60 L74 52' stroke='#FFF4C2' "
                                      "stroke-width='9' stroke-linecap='round'/>"});
    art.push_back({"StarOff", 160, 160, Star(80, 86, 74, "#D5D9E0", "#9AA1AD")});

    // The ending's celebration: streamers and confetti in the game's colours,
    // with a golden cup in the middle.
    {
        const char* colours[] = {"#FF7F3A", "#43B54A", "#3C8FE0", "#FFC83D", "#E8383D", "#B65CE0"};
        std::string bits;
        unsigned seed = 7;
        auto next = [&seed](unsigned range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int i = 0; i < 70; ++i) {
            const int x = static_cast<int>(next(1040)) + 20, y = static_cast<int>(next(640)) + 20;
            if (x > 330 && x < 750 && y > 150 && y < 600) continue;  // the cup stands clear
            const std::string colour = colours[next(6)];
            const int turn = static_cast<int>(next(180));
            bits += "<rect x='" + std::to_string(x - 9) + "' y='" + std::to_string(y - 5) +
                    "' width='18' height='10' rx='3' fill='" + colour + "' transform='rotate(" +
                    std::to_string(turn) + " " + std::to_string(x) + " " + std::to_string(y) +
                    ")'/>";
        }
        std::string streamers;
        for (int i = 0; i < 6; ++i) {
            const int x = 60 + i * 190;
            streamers += "<path d='M" + std::to_string(x) + " 0 q 40 60 0 120 t 0 120 t 0 120' " +
                         "fill='none' stroke='" + colours[i] +
                         "' stroke-width='10' stroke-linecap='round' stroke-opacity='0.85'/>";
        }
        const std::string cup =
            Gradient("cup", "#FFE27A", "#E39A12", 180, 520) +
            "<path d='M420 190 H660 V300 A120 120 0 0 1 420 300 Z' fill='url(#cup)' "
            "stroke='#B86E00' stroke-width='8'/>"
            "<path d='M420 220 H360 A60 60 0 0 0 420 330' fill='none' stroke='#B86E00' "
            "stroke-width='14'/>"
            "<path d='M660 220 H720 A60 60 0 0 1 660 330' fill='none' stroke='#B86E00' "
            "stroke-width='14'/>"
            "<rect x='515' y='415' width='50' height='70' fill='#E39A12' stroke='#B86E00' "
            "stroke-width='6'/>"
            "<rect x='440' y='480' width='200' height='50' rx='12' fill='url(#cup)' "
            "stroke='#B86E00' stroke-width='8'/>" +
            Star(540, 290, 52, "#FFF4C2", "#B86E00");
        art.push_back({"Celebration", 1080, 660, streamers + bits + cup});
    }
    return art;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gameart <res folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/Vantle/Img";
    for (const Art& art : Pictures()) {
        const auto image = plat::RasteriseSvg(Svg(art), art.w, art.h);
        const std::string file = dir + "/" + art.name + ".png";
        std::string error;
        if (!image || !plat::SavePng(*image, file)) {
            std::fprintf(stderr, "gameart: cannot write %s\n", file.c_str());
            return 1;
        }
        // Stored unfiltered, as every picture of the game (tools/png_repack.h).
        if (!tools::RepackUnfiltered(file, error)) {
            std::fprintf(stderr, "gameart: cannot repack %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
