// The procedures as the menu starts them: on a thread of the runtime's, whose number each one
// journals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "journal_fixture.h"
#include "qx/runtime/threads.h"
#include "qx/siblings/procedures.h"

namespace qx::siblings {
namespace {

using ::testing::ElementsAre;

// Checked when compiling: a procedure whose signature drifts from the pointer type named here
// stops the build.
static_assert(std::is_same_v<decltype(&PudrLiqCnv), runtime::Procedure>);
static_assert(std::is_same_v<decltype(&DyvBrwThy), runtime::TextProcedure>);
static_assert(std::is_same_v<decltype(&DyvTreeAyuda), runtime::TextProcedure>);

class StartedProcedure : public testing::SiblingTest {};

TEST_F(StartedProcedure, JournalsTheNumberOfTheThreadItRunsOn) {
  const std::int32_t liquidacion = runtime::Start(PudrLiqCnv, 25000);
  const std::int32_t ayuda = runtime::Start(DyvTreeAyuda, 25000, "Qxdrm:TreeApp");
  ASSERT_NE(liquidacion, 0);
  ASSERT_NE(ayuda, 0);
  // The journal is read only after both threads are joined, so their lines are already written.
  // The time limit makes a procedure that never returns a failed assertion.
  ASSERT_TRUE(testing::FinishesWithin(std::chrono::seconds(5), [] {
    runtime::JoinStartedThreads();
  }));
  // Both procedures run at once and may journal in either order, so each line is looked up by its
  // prefix and not by its position.
  EXPECT_THAT(journal_.LinesStartingWith("PUDR:"),
              ElementsAre("PUDR:LIQCNV called thread=" + std::to_string(liquidacion)));
  EXPECT_THAT(journal_.LinesStartingWith("DYV:"),
              ElementsAre("DYV:TREEAYUDA called thread=" + std::to_string(ayuda) +
                          " parameter=Qxdrm:TreeApp"));
}

}  // namespace
}  // namespace qx::siblings
