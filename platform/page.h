#pragma once
// The web page around the game: the browser build's seams (page_web.cpp, emscripten only).

namespace plat {

class Host;

// Hands the frame loop to the browser: RunFrame once per display refresh until the host
// quits. The page's visibility pauses and resumes the game; leaving the page quits it.
// Does not return: main() stops here, its locals (the engine, the host) live on.
void RunPageFrames(Host& host);

// Copies the save files from memory to the browser's storage (IndexedDB), in the
// background; a copy asked for while one runs follows it.
void PersistPageFiles();

}  // namespace plat
