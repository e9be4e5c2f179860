// Storage for an object whose construction and destruction the module orders itself. Unlike a
// static std::optional, it registers no destructor of its own at load, so nothing runs at
// unload except what the module's destructor asks for.
#pragma once

#include <new>
#include <utility>

namespace qxdrm::module {

template <typename T>
class ManualObject {
 public:
  constexpr ManualObject() = default;

  template <typename... Args>
  T& Emplace(Args&&... args) {
    object_ = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    return *object_;
  }
  void Reset() {
    if (object_ != nullptr) object_->~T();
    object_ = nullptr;
  }
  T* Get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)]{};
  T* object_ = nullptr;
};

}  // namespace qxdrm::module
