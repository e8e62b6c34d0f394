// The page's save folder is on IDBFS: in memory, copied to IndexedDB by web/page.js.
#include "platform/save_sync.h"

#include <emscripten.h>

namespace plat {
namespace {
EM_JS(void, StartPageSync, (), { Module['persistSaves'](); });
}  // namespace

void PersistSaveFiles() {
    StartPageSync();
}

}  // namespace plat
