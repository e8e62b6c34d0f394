// Level 1: farm.
#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Objects go in from back to front, then the changes refer to them by name. "sun" and "house" must
// therefore stay spelled as they are above, and "roof" must be a part that House gives its shapes.
Level Farm() {
    Level l{"farm", {}, {}};
    l.Put(Backdrop("sky", 0, 470, "#6EC3F4", "#D9F1FF"));
    l.Put(Sun("sun", 880, 105, 55));
    l.Put(Cloud("cloud1", 150, 90, 1.0f));
    l.Put(Cloud("cloud2", 520, 120, 0.8f));
    {
        Object hills = Make("hills", {500, 470});
        hills.Ellipse(230, 480, 380, 140, "#94D46E");
        hills.Ellipse(820, 490, 380, 120, "#82C85C");
        l.Put(hills);
    }
    // Starts at 460, ten pixels above the sky's lower edge at 470, so no gap shows at the seam.
    // Being put after the hills, it also hides their lower halves.
    l.Put(Backdrop("meadow", 460, 700, "#6DBE4B", "#3F8F33"));
    {
        Object path = Make("path", {300, 700});
        path.Poly({{280, 470}, {320, 470}, {380, 700}, {230, 700}}, "#D8B98A");
        l.Put(path);
    }
    l.Put(House("house", 300, 470, 230, 170, "#F6E7C8", "#D9452B", "#8B5A2B"));
    l.Put(RoundTree("tree", 640, 480, 280, "#3FA34D", "#2F8A3E"));
    {
        Object fence = Make("fence", {860, 470});
        // Seven posts, from x = 740 to 980; the last ends at 994, within the rails, which run from
        // 730 to 1000.
        for (float x = 740; x <= 980; x += 40) fence.Rect(x, 420, 14, 70, "#FFFFFF", 3);
        fence.Rect(730, 438, 270, 10, "#FFFFFF");
        fence.Rect(730, 466, 270, 10, "#FFFFFF");
        l.Put(fence);
    }
    l.Put(Flower("flower1", 90, 650, 80, "#FF7BAC", "#FFE066"));
    l.Put(Flower("flower2", 480, 660, 70, "#FFFFFF", "#FFC300"));
    l.Put(Flower("flower3", 560, 640, 90, "#B57BFF", "#FFE066"));

    l.changes.push_back(RemoveObject("sun"));
    l.changes.push_back(Recolour("house", "roof", "#2F6FD6"));
    l.changes.push_back(AddObject(Sheep("sheep", 830, 570, 1.1f)));
    return l;
}

// Nothing refers to this object by name; its constructor does the registering. If this file went
// into a static library, the linker could leave it out and the level would vanish from the
// registry.
const SceneFor kScene{1, Farm};

}  // namespace
}  // namespace levelgen
