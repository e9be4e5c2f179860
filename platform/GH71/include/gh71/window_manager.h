// The class library's window manager: runs one window from Init to Kill, turning each of its
// events into one Take* call. Procedures derive from it and override what they need.
#pragma once

#include <cstdint>

#include "gh71/classes.h"
#include "qx/runtime/window.h"

namespace gh71 {

// What a procedure is asked to do with its record.
namespace request {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kInsert = 1;
inline constexpr std::uint8_t kChange = 2;
inline constexpr std::uint8_t kDelete = 3;
inline constexpr std::uint8_t kSelect = 4;
inline constexpr std::uint8_t kProcess = 5;
inline constexpr std::uint8_t kView = 6;
}  // namespace request

// How a procedure ended.
namespace response {
inline constexpr std::uint8_t kCompleted = 1;
inline constexpr std::uint8_t kCancelled = 2;
}  // namespace response

class WindowManager {
 public:
  WindowManager();
  virtual ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The virtual operations something calls, in their slot order.
  // The event loop: takes events until the window closes or an operation returns kFatal.
  virtual std::uint8_t Ask();
  virtual std::uint8_t Init();
  virtual std::uint8_t Kill();
  // Opens the window given to the two-argument Open (again).
  virtual void Open();
  virtual void Open(qx::runtime::Window& window, qx::runtime::Window* owner);
  virtual void Reset(std::uint8_t force);
  // Init, then Ask when Init returned 0, then Kill; the response, or kCancelled when none.
  virtual std::uint8_t Run();
  virtual std::uint8_t Run(std::uint16_t number, std::uint8_t request);
  virtual void SetAlerts();
  virtual void SetResponse(std::uint8_t value);
  virtual std::uint8_t TakeAccepted();
  virtual std::uint8_t TakeCloseEvent();
  virtual std::uint8_t TakeEvent();
  virtual std::uint8_t TakeFieldEvent();
  virtual std::uint8_t TakeNewSelection();
  virtual std::uint8_t TakeWindowEvent();
  virtual void Update();

  // Settings a procedure makes in its Init.
  std::uint8_t Request() const { return request_; }
  void SetRequest(std::uint8_t request) { request_ = request; }
  std::uint8_t Response() const { return response_; }
  // The runtime's own focus rule picks the control a window opens on: nothing to keep.
  void SetFirstField(std::int32_t) {}
  std::uint8_t* VCRRequest() const { return vcr_request_; }
  void SetVCRRequest(std::uint8_t* vcr_request) { vcr_request_ = vcr_request; }
  ErrorClass* Errors() const { return errors_; }
  void SetErrors(ErrorClass* errors) { errors_ = errors; }
  // Journalled only: this runtime has no toolbar buttons to keep in step and no texts to
  // translate, so the manager holds on to neither.
  void AddItem(ToolbarClass& toolbar);
  void AddItem(TranslatorClass& translator);

  // The window given to Open, or nullptr before.
  qx::runtime::Window* Window() const { return window_; }

 private:
  qx::runtime::Window* window_ = nullptr;
  std::uint8_t request_ = request::kNone;
  std::uint8_t response_ = 0;
  std::uint8_t* vcr_request_ = nullptr;
  ErrorClass* errors_ = nullptr;
  bool dead_ = true;
};

}  // namespace gh71
