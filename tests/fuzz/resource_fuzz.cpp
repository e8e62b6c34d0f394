// A node-tree resource file through the loader, then the tree it builds:
// instantiated in a scene (components read their settings), as a scene's top
// nodes, written back out and cloned. Every input must keep the contract of
// platform/resources.h: nothing throws; a tree is either built under its parent or
// null with nothing of it left there, and a malformed file is reported by an error
// line naming it. A broken contract aborts with what was broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/components.h"
#include "data/network_time.h"
#include "fuzz_support.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/save_store.h"
#include "platform/scene.h"

namespace {
plat::Engine& FuzzEngine() {
    static const std::unique_ptr<plat::Engine> engine = [] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A tree may hold the game's own components: they save and ask the
        // time only here (port 9 of the loopback answers nobody).
        plat::SaveStore::SetFolder(fuzzsupport::ScratchFolder() / "save");
        app::RegisterComponents();
        auto made =
            std::make_unique<plat::Engine>((fuzzsupport::ScratchFolder() / "res").string(), true);
        SetTimeServer("127.0.0.1", 9);
        NetworkTime::Ins().receiveTimeoutMs = 10;
        return made;
    }();
    return *engine;
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "resource contract broken: %s\n", what);
    std::abort();
}

bool ErrorNames(const plat::LogCapture& log, const std::string& fragment) {
    for (const auto& line : log.Lines())
        if (line.level == plat::LogLevel::Error && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

// Whether the file's tree is malformed by the loader's own rules: the truth the
// instantiation's report is held to.
bool Malformed(const std::shared_ptr<const plat::Prefab>& prefab) {
    if (!prefab) return true;
    try {
        plat::Resources::Build(prefab->tree, prefab->path);
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

// Instantiates under a parent of its own and checks what the caller got.
template <class Make>
void CheckedBuild(plat::Node& holder, const char* what, Make make) {
    plat::Node& parent = holder.AddChild(what);
    plat::Node* made = nullptr;
    try {
        made = make(parent);
    } catch (...) {
        Broken("an instantiation threw");
    }
    if (made && made->parent() != &parent) Broken("the tree is not under its parent");
    // Null without an error line is left to a tree whose creation destroyed it.
    if (!made && parent.childCount() != 0) Broken("null, but something stayed under the parent");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::Engine& engine = FuzzEngine();
    const plat::LogCapture log;
    plat::Resources resources(engine.resources().root());  // a fresh cache: the file is read again
    fuzzsupport::WriteFile(resources.FilePath("Fuzz/Tree", ".json"),
                           fuzzsupport::Bytes(data, size));
    plat::Node& holder = engine.sceneRoot().AddChild("Holder");
    const plat::Ref<plat::Node> holderRef(holder);

    const auto prefab = resources.LoadPrefab("Fuzz/Tree");
    const bool malformed = Malformed(prefab);
    plat::Ref<plat::Node> tree;
    CheckedBuild(holder, "Tree", [&](plat::Node& parent) {
        plat::Node* made = resources.Instantiate("Fuzz/Tree", parent);
        tree = plat::Ref<plat::Node>(made);
        return made;
    });
    if (malformed != ErrorNames(log, "resource malformed: Fuzz/Tree"))
        Broken(malformed ? "a malformed file was not reported by name"
                         : "a sound file was reported malformed");
    engine.Step(1.0 / 64);  // the new components' first frame

    if (prefab) {
        plat::Node& scene = holder.AddChild("Scene");
        try {
            resources.InstantiateChildren(*prefab, scene);
        } catch (...) {
            Broken("a scene's top nodes threw");
        }
    }
    if (tree) {
        plat::Resources::Serialize(*tree);
        CheckedBuild(holder, "Copy",
                     [&](plat::Node& parent) { return resources.Clone(*tree, parent); });
    }
    if (holderRef) holderRef->DestroyImmediate();
    engine.Step(1.0 / 64);
    return 0;
}
