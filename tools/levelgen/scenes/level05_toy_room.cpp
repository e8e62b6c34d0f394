// Level 5: toy room.
#include <tuple>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Small things are separate objects with numbered names, so that one book or one block can be
// removed alone. The ball and the bow instead use parts, for a change of colour within an object.
Level ToyRoom() {
    Level l{"toy room", {}, {}};
    l.Put(Backdrop("wall", 0, 450, "#DDEFF7", "#C4E1EE"));
    l.Put(Backdrop("floor", 450, 700, "#D9A066", "#B97E45"));
    {
        Object boards = Make("boards", {500, 575});
        for (float y = 500; y < 700; y += 55) boards.Line({{0, y}, {1000, y}}, "#C08650", 3);
        // The skirting board, from 440 to 456, hides the seam between wall and floor at 450.
        boards.Rect(0, 440, 1000, 16, "#FFFFFF");
        l.Put(boards);
    }
    {
        Object rug = Make("rug", {500, 615});
        rug.Ellipse(500, 615, 340, 62, "#E57373").Stroke("#FFFFFF", 6);
        rug.Ellipse(500, 615, 250, 40, "#EF9A9A");
        l.Put(rug);
    }
    {
        Object frame = Make("frame", {230, 150});
        frame.Rect(140, 60, 180, 150, "#8D6E63", 6);
        frame.Rect(155, 75, 150, 120, "#FFF8E1");
        frame.Poly(ArcPoints(230, 196, 75, 44, 180, 360, 16), "#81C784");
        frame.Circle(270, 110, 18, "#FFB74D");
        // Repeats the frame's lower bar over the picture. The hill's base is at 196, one pixel
        // past the canvas edge at 195, and would otherwise show on the wood.
        frame.Rect(140, 195, 180, 15, "#8D6E63");
        l.Put(frame);
    }
    {
        Object shelf = Make("shelf", {780, 230});
        shelf.Rect(590, 228, 380, 16, "#8D6E63", 4);
        shelf.Rect(610, 244, 14, 26, "#6D4C41");
        shelf.Rect(936, 244, 14, 26, "#6D4C41");
        l.Put(shelf);
    }
    // Left edge, width and height of each book, set 3 pixels apart: the first ends at 615 + 44 =
    // 659 and the next starts at 662. The loop's limit of 6 must match the number of entries.
    const std::tuple<float, float, float, const char*> books[] = {
        {615, 44, 130, "#42A5F5"}, {662, 38, 110, "#FFCA28"}, {703, 50, 140, "#66BB6A"},
        {756, 36, 100, "#AB47BC"}, {795, 46, 125, "#EF5350"}, {844, 40, 115, "#26C6DA"}};
    for (int i = 0; i < 6; ++i) {
        auto [x, w, h, colour] = books[i];
        // Names count from 1, so the entry at index 2 is "book3", the one removed below.
        // Reordering the table would change which book disappears.
        Object book = Make("book" + std::to_string(i + 1), {x + w / 2, 228});
        // Books stand on the shelf's top edge, y = 228, and grow upwards; the third, 140 tall,
        // starts at 88.
        book.Rect(x, 228 - h, w, h, colour, 4);
        book.Rect(x + 6, 228 - h + 16, w - 12, 8, "#FFFFFF").Fade(0.7f);
        l.Put(book);
    }
    const std::tuple<float, const char*> blocks[] = {
        {0, "#EF5350"}, {1, "#FFCA28"}, {2, "#42A5F5"}};
    for (auto [i, colour] : blocks) {
        // The index is a float for the position below, so it is cast back before naming: to_string
        // on a float would add decimals, and "block3" would not be found.
        Object block = Make("block" + std::to_string(static_cast<int>(i) + 1), {150, 560});
        // A step of 86 with blocks 84 tall leaves 2 pixels between them. The third sits at 470 - 2
        // * 86 = 298, on top of the pile, so removing it leaves nothing hanging in the air.
        const float y = 470 - i * 86;
        block.Rect(108, y, 84, 84, colour, 8).Stroke("#FFFFFF", 4);
        block.Circle(150, y + 42, 18, "#FFFFFF").Fade(0.8f);
        l.Put(block);
    }
    {
        Object ball = Make("ball", {420, 530});
        ball.Circle(420, 530, 58, "#EF5350").Part("ball");
        ball.Poly({{372, 498}, {466, 500}, {476, 530}, {364, 528}}, "#FFFFFF");
        // The outline is drawn again after the stripe, to run over the stripe's ends, and carries
        // the same part name as the ball's fill.
        ball.Circle(420, 530, 58, "none").Stroke("#B71C1C", 4).Part("ball");
        l.Put(ball);
    }
    {
        Object teddy = Make("teddy", {690, 560});
        teddy.Ellipse(690, 500, 70, 76, "#A1887F");
        teddy.Ellipse(690, 510, 40, 46, "#D7CCC8");
        teddy.Circle(640, 560, 28, "#8D6E63");
        teddy.Circle(740, 560, 28, "#8D6E63");
        // Ears before head, so that the head covers their inner sides.
        teddy.Circle(640, 336, 24, "#8D6E63");
        teddy.Circle(740, 336, 24, "#8D6E63");
        teddy.Circle(690, 375, 58, "#A1887F");
        teddy.Ellipse(690, 392, 24, 18, "#D7CCC8");
        teddy.Circle(690, 385, 8, "#3E2723");
        teddy.Circle(668, 360, 7, "#3E2723");
        teddy.Circle(712, 360, 7, "#3E2723");
        // Both loops and the knot share one part, so the bow changes as a whole. It is drawn last,
        // over the place where head and body meet.
        teddy.Poly({{690, 436}, {650, 414}, {650, 458}}, "#E91E63").Part("bow");
        teddy.Poly({{690, 436}, {730, 414}, {730, 458}}, "#E91E63").Part("bow");
        teddy.Circle(690, 436, 10, "#C2185B").Part("bow");
        l.Put(teddy);
    }
    {
        Object car = Make("toyCar", {880, 620});
        car.Rect(810, 570, 150, 46, "#29B6F6", 12);
        car.Rect(840, 538, 80, 40, "#29B6F6", 10);
        car.Rect(852, 546, 56, 24, "#E1F5FE", 5);
        car.Circle(842, 620, 18, "#37474F");
        car.Circle(928, 620, 18, "#37474F");
        car.Circle(842, 620, 7, "#CFD8DC");
        car.Circle(928, 620, 7, "#CFD8DC");
        l.Put(car);
    }

    l.changes.push_back(Recolour("ball", "ball", "#1565C0"));
    l.changes.push_back(RemoveObject("block3"));
    l.changes.push_back(Recolour("teddy", "bow", "#FFEB3B"));
    l.changes.push_back(Resize("toyCar", 0.7f));
    l.changes.push_back(RemoveObject("book3"));
    return l;
}

const SceneFor kScene{5, ToyRoom};

}  // namespace
}  // namespace levelgen
