// The 350 exported per-thread file-manager references. A thread's instance of $ACCESS:<code>
// is made on its first use and holds a FileManager of its own for that table, deleted with
// the instance when the thread ends.
#include <new>

#include "exported_data.h"
#include "gh71/access.h"

namespace gh71 {
namespace {

// `context` is the table code the variable was defined with.
void ConstructReference(void* instance, const void* context) {
  ::new (instance) FileManagerReference{new FileManager(static_cast<const char*>(context))};
}

void DestroyReference(void* instance) {
  auto* reference = std::launder(static_cast<FileManagerReference*>(instance));
  delete reference->manager;
  reference->~FileManagerReference();
}

}  // namespace

#define GH71_DEFINE_ACCESS(code)                                                         \
  GH71_EXPORTED_DATA qx::runtime::ThreadVariable gh71_access_##code = {                  \
      sizeof(FileManagerReference), alignof(FileManagerReference), &ConstructReference, \
      &DestroyReference, #code};
GH71_ACCESS_TABLES(GH71_DEFINE_ACCESS)
#undef GH71_DEFINE_ACCESS

}  // namespace gh71
