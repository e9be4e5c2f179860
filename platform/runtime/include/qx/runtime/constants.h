// The runtime's numbers: window and control properties, events, key codes and message-box
// values. Nobody should have to remember that 7C65h hides.
#pragma once

#include <cstdint>

namespace qx::runtime {

// Controls are numbered from 1 in the order of their definition; 0 is the window itself.
inline constexpr std::int32_t kWindowControl = 0;

namespace prop {
inline constexpr std::int32_t kText = 0x7C00;      // window title, control text
inline constexpr std::int32_t kX = 0x7C02;         // position and size, in dialog units
inline constexpr std::int32_t kY = 0x7C03;
inline constexpr std::int32_t kWidth = 0x7C04;
inline constexpr std::int32_t kHeight = 0x7C05;
inline constexpr std::int32_t kDisable = 0x7C5F;   // 1 greys a control out
inline constexpr std::int32_t kHide = 0x7C65;      // 1 hides a control, or the whole window
inline constexpr std::int32_t kSelected = 0x7C8F;  // a list's selected row, read after a new selection
// Numbers whose values the menu sets and the runtime keeps as they are set.
inline constexpr std::int32_t k7A47 = 0x7A47;
inline constexpr std::int32_t k7A48 = 0x7A48;
inline constexpr std::int32_t k7C86 = 0x7C86;
inline constexpr std::int32_t k7C97 = 0x7C97;
inline constexpr std::int32_t k7CFD = 0x7CFD;
}  // namespace prop

namespace event {
inline constexpr std::int32_t kAccepted = 1;          // a control was accepted (click, Enter)
inline constexpr std::int32_t kNewSelection = 2;      // a list's selection moved
inline constexpr std::int32_t kAlertKey = 0x0F;       // an alerted key was pressed
inline constexpr std::int32_t kCloseWindow = 0x201;   // the window is asked to close
inline constexpr std::int32_t kCloseDown = 0x202;     // the application is shutting down
inline constexpr std::int32_t kOpenWindow = 0x203;    // first event of an opened window
inline constexpr std::int32_t kSized = 0x231;         // the window was resized
inline constexpr std::int32_t kUser = 0x400;          // first user event number
inline constexpr std::int32_t kShowMenu = 99999;      // the host asks a hidden menu back
}  // namespace event

namespace key {
inline constexpr std::int32_t kEnter = 0x0D;
inline constexpr std::int32_t kEscape = 0x1B;
inline constexpr std::int32_t kAltF11 = 0x47A;
inline constexpr std::int32_t kAltF12 = 0x47B;
}  // namespace key

enum class Icon : std::int32_t { kNone, kApplication, kQuestion, kExclamation, kAsterisk, kHand };

// Message-box buttons; a set is their sum, and an answer is one of them.
namespace button {
inline constexpr std::int32_t kOk = 1;
inline constexpr std::int32_t kYes = 2;
inline constexpr std::int32_t kNo = 4;
inline constexpr std::int32_t kAbort = 8;
inline constexpr std::int32_t kRetry = 16;
inline constexpr std::int32_t kIgnore = 32;
inline constexpr std::int32_t kCancel = 64;
inline constexpr std::int32_t kHelp = 128;
}  // namespace button

}  // namespace qx::runtime
