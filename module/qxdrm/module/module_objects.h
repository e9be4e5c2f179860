// The module-wide service objects, the two references that INIT may point at the host's
// objects, and the per-thread error status. Built at load and torn down at unload by the
// lifecycle procedures below, which the runtime runs from the module's descriptor.
#pragma once

#include "gh71/classes.h"
#include "qx/runtime/module.h"

namespace qxdrm::module {

gh71::TranslatorClass& ModuleTranslator();
// The module's error handler and settings object: its own at load, the host's once INIT
// adopts them; null only after unload. Nothing reads a setting: the settings object is only
// kept, so it has no reader here.
gh71::ErrorClass* ModuleErrors();
void AdoptErrors(gh71::ErrorClass* errors);
void AdoptSettings(gh71::INIClass* settings);

// The calling thread's error status; the first call on a thread the runtime did not start
// gives the thread its per-thread area.
gh71::ErrorStatusClass* ThreadErrorStatus();

qx::runtime::ModuleDescriptor& Descriptor();

// The lifecycle procedures the descriptor names.
void ConstructModule(void* value);
void DestructModule();
void ConstructThread(void* area);
void DestructThread(void* area);

}  // namespace qxdrm::module
