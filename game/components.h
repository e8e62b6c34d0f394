#pragma once
// Makes the game's panels and scripts creatable from resources, with everything below them.

void RegisterGameComponents();
