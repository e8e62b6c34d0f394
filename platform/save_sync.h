#pragma once
// What makes a written save file last beyond the folder's sync, one file per platform:
// nothing more on a desktop (save_sync.cpp), whose files are on disk; in a browser
// (save_sync_web.cpp) the files live in memory, and a copy to the browser's storage
// (IndexedDB) makes them last.

namespace plat {

// Called after every atomic write. In a browser the copy runs in the background; one
// asked for while another runs follows it.
void PersistSaveFiles();

}  // namespace plat
