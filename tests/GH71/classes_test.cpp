// The service classes: their journalled lifecycle, the error handler's procedure name under
// concurrent use, and the file manager's error handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gh71/classes.h"
#include "qx/literal.h"
#include "qx/runtime/journal.h"

namespace gh71 {
namespace {

using qx::journal::Pointer;
using qx::operator""_w1252;
using testing::ElementsAre;

TEST(ServiceClasses, EachLifecycleStepIsOneLineNamingTheObject) {
  qx::journal::Recorder journal;
  std::string status, translator, fuzzy, errors, settings, toolbar;
  {
    ErrorStatusClass s;
    TranslatorClass t;
    FuzzyClass f;
    ErrorClass e;
    INIClass i;
    ToolbarClass b;
    status = Pointer(&s), translator = Pointer(&t), fuzzy = Pointer(&f), errors = Pointer(&e);
    settings = Pointer(&i), toolbar = Pointer(&b);
    e.Init(&s);
    i.Init("Qxdrm.INI", 0, 0);
    t.Init();
    f.Init();
    f.SetOption(1, 1);
    f.SetOption(2, 0);
    f.Kill();
    t.Kill();
    i.Kill();
    e.Kill();
  }
  EXPECT_THAT(journal.Lines(),
              ElementsAre("ErrorStatusClass construct " + status,
                          "TranslatorClass construct " + translator,
                          "FuzzyClass construct " + fuzzy,
                          "ErrorClass construct " + errors,
                          "INIClass construct " + settings,
                          "ToolbarClass construct " + toolbar,
                          "ErrorClass Init " + errors + " status=" + status,
                          "INIClass Init " + settings + " file=Qxdrm.INI 0 0",
                          "TranslatorClass Init " + translator,
                          "FuzzyClass Init " + fuzzy,
                          "FuzzyClass SetOption " + fuzzy + " option=1 value=1",
                          "FuzzyClass SetOption " + fuzzy + " option=2 value=0",
                          "FuzzyClass Kill " + fuzzy,
                          "TranslatorClass Kill " + translator,
                          "INIClass Kill " + settings,
                          "ErrorClass Kill " + errors,
                          "ToolbarClass destroy " + toolbar,
                          "INIClass destroy " + settings,
                          "ErrorClass destroy " + errors,
                          "FuzzyClass destroy " + fuzzy,
                          "TranslatorClass destroy " + translator,
                          "ErrorStatusClass destroy " + status));
}

TEST(ServiceClasses, InitWithoutStatusJournalsNull) {
  qx::journal::Recorder journal;
  ErrorClass errors;
  errors.Init(nullptr);
  EXPECT_THAT(journal.LinesStartingWith("ErrorClass Init"),
              ElementsAre("ErrorClass Init " + Pointer(&errors) + " status=null"));
}

TEST(Translator, TextsWithoutTranslationComeBackUnchanged) {
  TranslatorClass translator;
  for (std::string_view text : {std::string_view(""), "Facturacion"_w1252, "Liquidación"_w1252}) {
    EXPECT_EQ(translator.Translate(text), text);
  }
}

// Reports name the procedure set last, in UTF-8, and "-" once the name has been ended.
TEST(ErrorClass, ReportsNameTheProcedureSetLast) {
  ErrorClass errors;
  qx::journal::Recorder journal;
  const std::string at = Pointer(&errors);
  errors.Report("before any name");
  errors.SetProcedureName("Qxdrm:TreeApp");
  EXPECT_EQ(errors.ProcedureName(), "Qxdrm:TreeApp");
  errors.Report("Liquidación no encontrada"_w1252);
  errors.SetProcedureName("Pudr:Liquidación"_w1252);
  errors.SetProcedureName();
  EXPECT_EQ(errors.ProcedureName(), "");
  errors.Report("after the end");
  EXPECT_THAT(journal.LinesStartingWith("ErrorClass "),
              ElementsAre("ErrorClass Report " + at + " procedure=- message=before any name",
                          "ErrorClass SetProcedureName " + at + " Qxdrm:TreeApp",
                          "ErrorClass Report " + at +
                              " procedure=Qxdrm:TreeApp message=Liquidación no encontrada",
                          "ErrorClass SetProcedureName " + at + " Pudr:Liquidación",
                          "ErrorClass SetProcedureName " + at + " -",
                          "ErrorClass Report " + at + " procedure=- message=after the end"));
}

// Several menus on several threads set the name of the same error handler. Each read sees a
// whole name, and the journal records the names in the order they took effect: the last line
// names what the handler holds at the end. (Under ThreadSanitizer, any unguarded access fails.)
TEST(ErrorClass, ProcedureNameIsSafeWhenThreadsSetItAtOnce) {
  qx::journal::Recorder journal;
  ErrorClass errors;
  const std::vector<std::string> names = {"Qxdrm:TreeApp", "Qx1dr:BrwCNV", "Pudr:LiqCNV",
                                          "Qxhnt:BrwBat"};
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (const std::string& name : names) {
    threads.emplace_back([&errors, name] {
      for (int i = 0; i < kRounds; ++i) {
        errors.SetProcedureName(name);
        const std::string seen = errors.ProcedureName();
        EXPECT_TRUE(seen.empty() || seen == "Qxdrm:TreeApp" || seen == "Qx1dr:BrwCNV" ||
                    seen == "Pudr:LiqCNV" || seen == "Qxhnt:BrwBat")
            << "torn name: " << seen;
        errors.Report("r");
        if (i % 2 == 1) errors.SetProcedureName();
      }
    });
  }
  for (std::thread& t : threads) t.join();

  const std::vector<std::string> set = journal.LinesStartingWith("ErrorClass SetProcedureName");
  ASSERT_EQ(set.size(), names.size() * kRounds * 3 / 2);
  const std::string last = set.back().substr(set.back().rfind(' ') + 1);
  EXPECT_EQ(last, errors.ProcedureName().empty() ? "-" : errors.ProcedureName());
  EXPECT_EQ(journal.LinesStartingWith("ErrorClass Report").size(), names.size() * kRounds);
}

// With the journal off a thread names the procedure without the handler's lock, finding the
// handler's copy of a name it set before: each read still sees a whole name, the name set last
// holds, and a handler made later at the same address never sees another handler's copy.
TEST(ErrorClass, WithTheJournalOffTheNameSetLastHoldsOnEveryHandler) {
  const std::vector<std::string> names = {"Qxdrm:TreeApp", "Qx1dr:BrwCNV", "Pudr:LiqCNV"};
  {
    ErrorClass errors;
    std::vector<std::thread> threads;
    for (const std::string& name : names) {
      threads.emplace_back([&errors, &names, name] {
        for (int i = 0; i < 500; ++i) {
          errors.SetProcedureName(name);
          const std::string seen = errors.ProcedureName();
          EXPECT_TRUE(seen.empty() || std::find(names.begin(), names.end(), seen) != names.end())
              << "torn name: " << seen;
          errors.SetProcedureName();
        }
        errors.SetProcedureName(name);
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_NE(std::find(names.begin(), names.end(), errors.ProcedureName()), names.end());
    errors.SetProcedureName("Qxhnt:BrwBat");
    EXPECT_EQ(errors.ProcedureName(), "Qxhnt:BrwBat");
    errors.Kill();
    EXPECT_EQ(errors.ProcedureName(), "");
  }
  struct Case {
    const char* what;
    bool same_place;  // the second handler is made where the first was
  };
  for (const Case c : {Case{"one after the other at one address", true},
                       Case{"two at once", false}}) {
    std::optional<ErrorClass> first(std::in_place);
    first->SetProcedureName("Qxdrm:TreeApp");
    std::optional<ErrorClass> other;
    if (c.same_place) {
      first.reset();
      first.emplace();
    } else {
      other.emplace();
    }
    ErrorClass& second = c.same_place ? *first : *other;
    EXPECT_EQ(second.ProcedureName(), "") << c.what;
    second.SetProcedureName("Qxdrm:TreeApp");
    EXPECT_EQ(second.ProcedureName(), "Qxdrm:TreeApp") << c.what;
    second.SetProcedureName("Pudr:Liquidación"_w1252);
    if (!c.same_place) {
      EXPECT_EQ(first->ProcedureName(), "Qxdrm:TreeApp") << c.what;
    }
    EXPECT_EQ(second.ProcedureName(), "Pudr:Liquidación"_w1252) << c.what;
  }
}

// Each thread keeps what it set apart from the others', by when it set it: the latest holds
// whichever thread set it, after that thread has ended, on each of several handlers one thread
// names, and until Kill ends it for all of them.
TEST(ErrorClass, TheNameSetLastHoldsWhicheverThreadSetItAndAfterItEnded) {
  const auto on_thread = [](const std::function<void()>& work) { std::thread(work).join(); };
  ErrorClass errors;
  on_thread([&] { errors.SetProcedureName("Qx1dr:BrwCNV"); });
  EXPECT_EQ(errors.ProcedureName(), "Qx1dr:BrwCNV") << "set by a thread that has ended";
  errors.SetProcedureName("Qxdrm:TreeApp");
  EXPECT_EQ(errors.ProcedureName(), "Qxdrm:TreeApp");
  on_thread([&] { errors.SetProcedureName(); });
  EXPECT_EQ(errors.ProcedureName(), "") << "ended by a thread that has ended";
  on_thread([&] { errors.SetProcedureName("Pudr:LiqCNV"); });
  errors.SetProcedureName("Qxdrm:TreeApp");
  EXPECT_EQ(errors.ProcedureName(), "Qxdrm:TreeApp") << "set again by this thread, after";

  // One thread naming more handlers than it keeps room for: the oldest go elsewhere.
  std::vector<std::unique_ptr<ErrorClass>> handlers;
  for (int i = 0; i < 7; ++i) handlers.push_back(std::make_unique<ErrorClass>());
  on_thread([&] {
    for (std::size_t i = 0; i < handlers.size(); ++i) {
      handlers[i]->SetProcedureName("Proc" + std::to_string(i));
    }
    handlers[0]->SetProcedureName();
  });
  EXPECT_EQ(handlers[0]->ProcedureName(), "");
  for (std::size_t i = 1; i < handlers.size(); ++i) {
    EXPECT_EQ(handlers[i]->ProcedureName(), "Proc" + std::to_string(i)) << "handler " << i;
  }

  std::thread holding([&] { handlers[3]->SetProcedureName("Qxhnt:BrwBat"); });
  holding.join();
  handlers[3]->Kill();
  EXPECT_EQ(handlers[3]->ProcedureName(), "") << "Kill ends every thread's name";
  handlers[3]->SetProcedureName("Qxdrm:TreeApp");
  EXPECT_EQ(handlers[3]->ProcedureName(), "Qxdrm:TreeApp") << "and a name set after holds";
}

TEST(FileManager, SetErrorsNamesTheTableAndTheHandler) {
  ErrorClass errors;
  FileManager manager("ACC");
  EXPECT_EQ(manager.Table(), "ACC");
  EXPECT_EQ(manager.Errors(), nullptr);

  qx::journal::Recorder journal;
  manager.SetErrors(&errors);
  EXPECT_EQ(manager.Errors(), &errors);
  manager.SetErrors(nullptr);
  EXPECT_EQ(manager.Errors(), nullptr);
  EXPECT_THAT(journal.LinesStartingWith("FileManager ACC SetErrors"),
              ElementsAre("FileManager ACC SetErrors " + Pointer(&errors),
                          "FileManager ACC SetErrors null"));
}

}  // namespace
}  // namespace gh71
