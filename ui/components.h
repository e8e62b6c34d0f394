#pragma once
// Makes the panels, dialogs, lists and widgets of the UI framework creatable from resources, with
// everything below them.

void RegisterUiComponents();
