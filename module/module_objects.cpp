#include "qxdrm/module/module_objects.h"

#include <atomic>
#include <new>

#include "qxdrm/module/manual_object.h"
#include "qxdrm/module/thread_area.h"

namespace qxdrm::module {
namespace {

// In the order they are constructed. constinit: the library's constructor fills them in, so
// no initialiser of C++'s own may run after it and wipe them.
constinit ManualObject<gh71::TranslatorClass> translator;
constinit ManualObject<gh71::FuzzyClass> fuzzy;
constinit ManualObject<gh71::ErrorClass> own_errors;
constinit ManualObject<gh71::INIClass> own_settings;

// Read by every thread that runs a menu while INIT may be adopting the host's objects.
constinit std::atomic<gh71::ErrorClass*> module_errors{nullptr};
constinit std::atomic<gh71::INIClass*> module_settings{nullptr};

constexpr unsigned char kFuzzyOption1 = 1, kFuzzyValue1 = 1;
constexpr unsigned char kFuzzyOption2 = 2, kFuzzyValue2 = 0;

}  // namespace

gh71::TranslatorClass& ModuleTranslator() { return *translator; }
gh71::ErrorClass* ModuleErrors() { return module_errors.load(std::memory_order_acquire); }
void AdoptErrors(gh71::ErrorClass* errors) {
  module_errors.store(errors, std::memory_order_release);
}
void AdoptSettings(gh71::INIClass* settings) {
  module_settings.store(settings, std::memory_order_release);
}

gh71::ErrorStatusClass* ThreadErrorStatus() {
  void* instance = QxThrGetInstance(&ThreadAreaHome().error_status, &Descriptor());
  return instance == nullptr ? nullptr : std::launder(static_cast<gh71::ErrorStatusClass*>(instance));
}

void ConstructModule(void* value) {
  qx::runtime::StartModule(value);
  translator.Emplace();
  fuzzy.Emplace();
  own_errors.Emplace();
  own_settings.Emplace();
  own_errors->Init(ThreadErrorStatus());
  own_settings->Init("Qxdrm.INI", 0, 0);
  AdoptSettings(own_settings.Get());
  AdoptErrors(own_errors.Get());
  translator->Init();
  fuzzy->Init();
  fuzzy->SetOption(kFuzzyOption1, kFuzzyValue1);
  fuzzy->SetOption(kFuzzyOption2, kFuzzyValue2);
}

// Only the module's own objects are killed and destroyed: what INIT adopted from the host is
// the host's. The error handler is destroyed without a Kill, and the fuzzy matcher is killed
// but never destroyed, as the class library's lifecycle for them prescribes.
void DestructModule() {
  fuzzy->Kill();
  translator->Kill();
  own_settings->Kill();
  AdoptSettings(nullptr);
  AdoptErrors(nullptr);
  own_settings.Reset();
  own_errors.Reset();
  translator.Reset();
}

void ConstructThread(void* area) {
  ::new (static_cast<ThreadArea*>(area)->error_status) gh71::ErrorStatusClass();
}

void DestructThread(void* area) {
  std::launder(reinterpret_cast<gh71::ErrorStatusClass*>(static_cast<ThreadArea*>(area)->error_status))
      ->~ErrorStatusClass();
}

}  // namespace qxdrm::module
