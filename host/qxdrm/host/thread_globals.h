// The host's per-thread globals: each thread has its own GlobalRequest, GlobalResponse and
// VCRRequest.
#pragma once

#include <cstdint>

namespace qxdrm::host {

class ThreadGlobals {
 public:
  virtual ~ThreadGlobals() = default;
  virtual std::uint8_t GlobalRequest() const = 0;
  virtual void SetGlobalRequest(std::uint8_t value) = 0;
  virtual std::uint8_t GlobalResponse() const = 0;
  virtual void SetGlobalResponse(std::uint8_t value) = 0;
  // The calling thread's VCRRequest, which the window manager keeps a reference to.
  virtual std::uint8_t* VCRRequest() = 0;
};

}  // namespace qxdrm::host
