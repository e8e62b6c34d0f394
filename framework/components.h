#pragma once
// Makes the stamina service and the step manager demonstration creatable from resources, with
// everything below them.

void RegisterFrameworkComponents();
