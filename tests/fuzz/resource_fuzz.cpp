// A node-tree resource file through the loader, then the tree it builds:
// instantiated in a scene (components read their settings), written back out
// and cloned. A bad file must end in the loader's error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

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
        SetTimeServer("127.0.0.1", 9);
        NetworkTime::Ins().receiveTimeoutMs = 10;
        app::RegisterComponents();
        return std::make_unique<plat::Engine>((fuzzsupport::ScratchFolder() / "res").string(),
                                              true);
    }();
    return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::Engine& engine = FuzzEngine();
    const plat::LogCapture quiet;
    plat::Resources resources(engine.resources().root());  // a fresh cache: the file is read again
    fuzzsupport::WriteFile(resources.FilePath("Fuzz/Tree", ".json"),
                           fuzzsupport::Bytes(data, size));

    const plat::Ref<plat::Node> tree = resources.Instantiate("Fuzz/Tree", engine.sceneRoot());
    engine.Step(1.0 / 64);  // the new components' first frame
    if (tree) {
        plat::Resources::Serialize(*tree);
        const plat::Ref<plat::Node> copy = resources.Clone(*tree, engine.sceneRoot());
        if (copy) copy->DestroyImmediate();
    }
    if (tree) tree->DestroyImmediate();
    engine.Step(1.0 / 64);
    return 0;
}
