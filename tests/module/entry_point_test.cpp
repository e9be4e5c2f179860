#include "qxdrm/module/entry_point.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qxdrm::module::Dispatch;
using qxdrm::module::LoaderOperations;

struct Call {
  const char* operation;
  std::uint32_t code;
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

// The results 10 to 13 differ from the codes 0 to 3, so a Dispatch that returned the code in place
// of the operation's result would fail.
template <int Result>
std::int32_t Fake(const char* name, std::uint32_t code) {
  calls.push_back({name, code});
  return Result;
}

std::int32_t Unload(void*, qx::runtime::ModuleDescriptor*, void*, std::uint32_t c) { return Fake<10>("__systerm", c); }
std::int32_t Load(void*, qx::runtime::ModuleDescriptor*, void*, std::uint32_t c) { return Fake<11>("__sysinit", c); }
std::int32_t ThreadStart(void*, qx::runtime::ModuleDescriptor*, void*, std::uint32_t c) { return Fake<12>("__systhrinit", c); }
std::int32_t ThreadEnd(void*, qx::runtime::ModuleDescriptor*, void*, std::uint32_t c) { return Fake<13>("__systhrterm", c); }

TEST(EntryPoint, EachNotificationReachesItsRuntimeOperation) {
  const LoaderOperations ops = {Unload, Load, ThreadStart, ThreadEnd};
  struct Case { std::uint32_t code; const char* operation; std::int32_t result; };
  const Case cases[] = {{0, "__systerm", 10}, {1, "__sysinit", 11}, {2, "__systhrinit", 12},
                        {3, "__systhrterm", 13}};
  for (const Case& c : cases) {
    calls.clear();
    EXPECT_EQ(Dispatch(nullptr, c.code, nullptr, nullptr, ops), c.result) << c.code;
    EXPECT_EQ(calls, (std::vector<Call>{{c.operation, c.code}})) << c.code;
  }
}

TEST(EntryPoint, AnyOtherCodeIsReturnedWithNothingCalled) {
  const LoaderOperations ops = {Unload, Load, ThreadStart, ThreadEnd};
  // Codes 0 to 3 have operations, so 4 is the first without one; 0xFFFFFFFF must come back as -1
  // once cast to the signed result.
  for (std::uint32_t code : {4u, 5u, 99u, 0xFFFFFFFFu}) {
    calls.clear();
    EXPECT_EQ(Dispatch(nullptr, code, nullptr, nullptr, ops), static_cast<std::int32_t>(code));
    EXPECT_TRUE(calls.empty()) << code;
  }
}

}  // namespace
