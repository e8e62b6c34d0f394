// The desktop's save files are on disk once their folder is synced.
#include "platform/save_sync.h"

namespace plat {

void PersistSaveFiles() {}

}  // namespace plat
