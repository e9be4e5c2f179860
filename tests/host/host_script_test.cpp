// The host program driven by scripts, with no terminal: every example script passes, bad
// scripts and profiles are refused before anything starts, and the listing prints what the
// menu shows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

using qx::testing::Outcome;
using qx::testing::ReadFile;
using qx::testing::RunProgram;
using qx::testing::TempFile;

const std::string kExamples = QXDRM_EXAMPLES;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A file of the test's own, gone with it.
Outcome Host(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
  arguments.insert(arguments.begin(), QXDRM_HOST);
  return RunProgram(arguments, std::chrono::seconds(60), environment);
}

// The numbers of the threads the journal shows started but not ended when KILL came.
std::set<std::string> ThreadsRunningAtKill(const std::string& journal) {
  const std::string started = "thread start ", ended = "runtime __systhrterm Qxdrm thread=";
  std::set<std::string> running;
  std::istringstream lines(journal.substr(0, journal.find("GH71:KILL")));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(started)) running.insert(line.substr(line.rfind("number=") + 7));
    if (line.starts_with(ended)) running.erase(line.substr(ended.size()));
  }
  return running;
}

// Each example, with the profile it is written for; each ends with every thread it started
// joined before KILL.
TEST(HostScript, EveryExampleScriptPasses) {
  struct Case {
    const char* script;
    const char* profile;  // "" for the embedded default
  };
  const Case cases[] = {
      {"hide-and-come-back.qxs", "hide-tree.toml"},
      {"user-event.qxs", ""},
      {"two-menus.qxs", ""},
      {"procedure-windows.qxs", ""},
      {"quit-with-windows-open.qxs", ""},
      {"status-line.qxs", ""},
      {"hide-button.qxs", ""},
      {"resize.qxs", ""},
  };
  // An example left out of the table would never be run.
  std::set<std::string> listed, present;
  for (const Case& c : cases) listed.insert(c.script);
  for (const auto& entry : std::filesystem::directory_iterator(kExamples + "/scripts")) {
    if (entry.path().extension() == ".qxs") present.insert(entry.path().filename().string());
  }
  EXPECT_EQ(listed, present);
  // The command its README gives is the one run here.
  const std::string readme = ReadFile(kExamples + "/scripts/README.md");
  for (const Case& c : cases) {
    std::string command = std::string("qxdrm-host --script examples/scripts/") + c.script;
    if (*c.profile != '\0') command += std::string(" --profile examples/profiles/") + c.profile;
    EXPECT_TRUE(Contains(readme, "| `" + command + "` |")) << command;
  }
  for (const Case& c : cases) {
    const TempFile journal(std::string(c.script) + ".journal", "");
    std::vector<std::string> arguments = {"--script", kExamples + "/scripts/" + c.script,
                                          "--journal", journal.Path()};
    if (*c.profile != '\0') {
      arguments.insert(arguments.end(), {"--profile", kExamples + "/profiles/" + c.profile});
    }
    const Outcome outcome = Host(arguments);
    EXPECT_EQ(outcome.exit_code, 0) << c.script << "\n" << outcome.output;
    const std::string lines = ReadFile(journal.Path());
    EXPECT_TRUE(Contains(lines, "QXRB:KILL")) << c.script;
    EXPECT_EQ(ThreadsRunningAtKill(lines), std::set<std::string>{}) << c.script;
  }
}

// What the menu asks of its window shows in the journal in the order asked: the search's
// selection between its two settings of the tree's height and the new-selection event it posts;
// on the question's Yes, row 1 and the search accepted again; an activated row selected again.
TEST(HostScript, TheJournalShowsTheRowsTheMenuSelectsAndTheEventsItPosts) {
  struct Case {
    const char* what;
    const char* steps;
    std::vector<std::string> lines;  // the menu window's lines and the questions, in order
  };
  const std::string tree_height = "window P1$WINDOW property control=2 7C05h=";
  const Case cases[] = {
      {"a hit", "select ?LIST1 1\ntype conv\nclick ?LOC:FIND\n",
       {tree_height + "1", "window P1$WINDOW select control=2 row=14", tree_height + "315",
        "window P1$WINDOW post event=2 control=2"}},
      {"searched again from row 1",
       // The search the Yes restarts is an event the window posts itself, after the step.
       "select ?LIST1 38\ntype Administracion\nanswer yes\nclick ?LOC:FIND\n"
       "wait journal \"window P1$WINDOW post event=2 control=2\"\n",
       {"message text=\"'Administracion' not found.\\r\\n\\r\\nContinue search from beginning?\" "
        "caption=\"Search results\" icon=question buttons=6 default=0 style=0 answer=2",
        "window P1$WINDOW select control=2 row=1", "window P1$WINDOW post event=1 control=6",
        tree_height + "1", "window P1$WINDOW select control=2 row=1", tree_height + "315",
        "window P1$WINDOW post event=2 control=2"}},
      {"an activated branch", "double-click ?LIST1 Facturacion\n",
       {"window P1$WINDOW select control=2 row=3", "window P1$WINDOW property control=0 7C86h=10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string("wait window Facturacion\nnote from\n") + c.steps +
                               "note to\n";
    const TempFile file("menu-calls.qxs", script);
    const TempFile journal("menu-calls.journal", "");
    const Outcome outcome = Host({"--script", file.Path(), "--journal", journal.Path()});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    const std::string text = ReadFile(journal.Path());
    std::istringstream in(text.substr(text.find("script note from")));
    std::vector<std::string> seen;
    for (std::string line; std::getline(in, line) && line != "script note to";) {
      if (line.starts_with("window P1$WINDOW ") || line.starts_with("message ")) seen.push_back(line);
    }
    EXPECT_EQ(seen, c.lines) << text;
  }
}

// A step that fails while the host runs (an expectation, a control or a row the window does
// not have, an answer its message box has no button for) names the script's file and line, ends the run with 1, and still closes every
// window and calls KILL.
TEST(HostScript, AFailedStepNamesTheLineAndStillEndsCleanly) {
  struct Case {
    const char* step;
    const char* message;  // after "FILE:4: "
  };
  const Case cases[] = {
      {"expect text \"nowhere to be seen\" within 200ms",
       "expectation failed after 200 ms: text 'nowhere to be seen' (no such text in 'Facturacion')"},
      {"expect hidden within 200ms", "expectation failed after 200 ms: hidden (the window is shown)"},
      {"expect no window QXHNT:BRWBAT",
       "expectation failed: it holds, and should not: window 'QXHNT:BRWBAT' (open windows: 'Facturacion' "
       "'Definidos por Usuario (QXHNT:BRWBAT)')"},
      {"click ?NOPE", "the window has no control '?NOPE'"},
      {"select ?LIST1 39", "no row '39' in ?LIST1"},
      {"select ?LIST1 -1", "no row '-1' in ?LIST1"},
      {"expand ?LIST1 \"Modulo de Administracion\"", "row 'Modulo de Administracion' of ?LIST1 is no branch"},
      {"dump ?BUTTON1", "?BUTTON1 is no list: it has no rows to print"},
      {"answer no\nkey F12",
       "answer no: the message box \"QXDRM VERSION\" has no such button (it has yes, cancel)"},
  };
  for (const Case& c : cases) {
    const TempFile script("failing.qxs", std::string("wait window Facturacion\n"
                                                     "click ?BUTTON1\n"
                                                     "wait window QXHNT:BRWBAT\n"
                                                     "window Facturacion\n") +
                                             c.step + "\nkey Enter\n");
    const TempFile journal("failing.journal", "");
    const Outcome outcome = Host({"--script", script.Path(), "--journal", journal.Path()});
    EXPECT_EQ(outcome.exit_code, 1) << c.step << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, script.Path() + ":5: " + c.message)) << outcome.output;
    EXPECT_TRUE(Contains(ReadFile(journal.Path()), "QXRB:KILL")) << c.step;
  }
}

// The host's keys and events need a menu to take them: with only a procedure's window left, each
// fails naming its line, instead of the run ending with 1 and not a word of why.
TEST(HostScript, AHostEventWithNoMenuLeftFailsNamingTheStep) {
  const char* const steps[] = {"key F7", "key F8", "event 400h trigger", "event 99999"};
  for (const char* step : steps) {
    const TempFile script("no-menu.qxs", std::string("wait window Facturacion\n"
                                                     "click ?BUTTON1\n"
                                                     "wait window QXHNT:BRWBAT\n"
                                                     "window Facturacion\n"
                                                     "close\n"
                                                     "expect closed\n"
                                                     "window QXHNT:BRWBAT\n") +
                                             step + "\n");
    const Outcome outcome = Host({"--script", script.Path()});
    EXPECT_EQ(outcome.exit_code, 1) << step << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, script.Path() + ":8: no menu is open")) << outcome.output;
  }
}

// Every key the terminal knows, by the names the help gives them too, means in a script what it
// means at the terminal; a passing run says in one line what it did.
TEST(HostScript, TheTerminalsKeysByTheHelpsNamesAndAPassingRunSaysWhatItDid) {
  struct Case {
    const char* steps;
    const char* summary;
  };
  const Case cases[] = {
      // The tree: Derecha opens "Administracion", Izquierda closes it; "+" and "-" the same.
      {"key Tab\nkey Derecha\nexpect row \"Modulo de Administracion\"\nkey Izquierda\n"
       "expect no row \"Modulo de Administracion\"\nkey +\nexpect row \"Modulo de Administracion\"\n"
       "key -\nexpect no row \"Modulo de Administracion\"\n",
       "10 pasos, 1 ventana, 0 fallos"},
      // "*" opens every branch under the selected row; AvPág and RePág move by a page.
      {"key Tab\nkey Abajo\nkey Abajo\nkey *\nexpect row \"Liquidación\"\nkey AvPág\n"
       "expect no selected \"Facturacion\"\nkey RePág\nkey Inicio\nexpect selected \"Administracion\"\n",
       "11 pasos, 1 ventana, 0 fallos"},
      // F4 drops the drop-down list, Esc puts it away, not the window; Alt and a letter.
      {"key Tab\nkey Tab\nkey Tab\nkey Tab\nkey F4\nkey Esc\nexpect window Facturacion\n"
       "key Alt+E\nexpect row \"Liquidación\"\n",
       "10 pasos, 1 ventana, 0 fallos"},
      // F6 moves to the next open window: the second menu, then back to the first.
      {"open menu\nkey F6\ntype liqui\nkey Enter\nexpect selected \"Liquidación\"\n"
       "window Facturacion 2\nexpect no selected \"Liquidación\"\n",
       "8 pasos, 2 ventanas, 0 fallos"},
  };
  for (const Case& c : cases) {
    const TempFile script("keys.qxs", std::string("wait window Facturacion\n") + c.steps);
    const Outcome outcome = Host({"--script", script.Path()});
    EXPECT_EQ(outcome.exit_code, 0) << c.steps << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, std::string(c.summary) + "\n")) << c.steps << "\n" << outcome.output;
  }
}

// A step on a control nobody could work (control security hid or disabled it) fails naming
// it, instead of the window dropping the input and the run going on as if it had worked.
TEST(HostScript, AStepOnAControlOutOfReachFails) {
  const TempFile profile("out-of-reach.toml", "[security]\nverify_controls = true\n"
                                             "[security.controls]\n\"?Button1\" = \"1D\"\n"
                                             "\"?Button7\" = \"1\"\n");
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"click ?BUTTON1", "?BUTTON1 is disabled: a person could not work it"},
      {"click ?BUTTON7", "?BUTTON7 is hidden: a person could not work it"},
      {"select ?LIST1 1", ""},  // the rest of the window still works
  };
  for (const Case& c : cases) {
    const TempFile script("out-of-reach.qxs", std::string("wait window Facturacion\n") + c.step + "\n");
    const Outcome outcome = Host({"--script", script.Path(), "--profile", profile.Path()});
    EXPECT_EQ(outcome.exit_code, *c.message == '\0' ? 0 : 1) << c.step << "\n" << outcome.output;
    if (*c.message != '\0') {
      EXPECT_TRUE(Contains(outcome.output, script.Path() + ":2: " + c.message)) << outcome.output;
    }
  }
}

// A menu whose thread works in a window of its own (GenAyuda's) is held: a step on it fails, as
// a person could not work it, and once that window closes the menu takes input again.
TEST(HostScript, AStepOnAHeldMenuFailsAndTheMenuTakesInputOnceFree) {
  struct Case {
    const char* steps;
    const char* message;  // "" for a run that passes
  };
  const Case cases[] = {
      {"window Facturacion\nclick ?BUTTON4\n",
       ":6: ?BUTTON4 is in a window another window of its thread holds: a person could not work it"},
      {"key Enter\nwindow Facturacion\nclick ?BUTTON4\nexpect hidden\n", ""},
      // The status line tells why the menu takes nothing, until the window closes.
      {"expect status \"Generar Ayuda (DYV:GENAYUDA) retiene el menú hasta que se cierre\"\nkey Enter\n"
       "expect no status \"retiene el menú\"\n", ""},
      // With two menus shown, the one held is named by the number in its frame.
      {"open menu\nexpect status \"Generar Ayuda (DYV:GENAYUDA) retiene el menú 1 hasta que se cierre; "
       "2 menús abiertos\"\n", ""},
  };
  for (const Case& c : cases) {
    const TempFile script("held.qxs", std::string("wait window Facturacion\n"
                                                  "double-click ?LIST1 \"Generar Ayuda sobre...\"\n"
                                                  "wait window DYV:GENAYUDA\n"
                                                  "window DYV:GENAYUDA\n") +
                                          c.steps);
    const Outcome outcome = Host({"--script", script.Path()});
    EXPECT_EQ(outcome.exit_code, *c.message == '\0' ? 0 : 1) << c.steps << "\n" << outcome.output;
    if (*c.message != '\0') {
      EXPECT_TRUE(Contains(outcome.output, script.Path() + c.message)) << outcome.output;
    }
  }
}

// The menu reads GLO:QVARIA's trigger as it handles 400h: each event posted is handled before
// the next step, so that a second event's trigger never reaches the first, and the journal
// shows one show for one event with the trigger set.
TEST(HostScript, EachHostEventIsHandledWithItsOwnTrigger) {
  struct Case {
    const char* steps;
    int shows;  // of the menu by 400h in the journal
  };
  const Case cases[] = {
      {"event 400h trigger\nevent 400h no-trigger\nexpect shown within 1s\n", 1},
      {"key F7\nkey F8\nexpect shown within 1s\n", 1},
      {"event 400h no-trigger\nevent 400h trigger\nexpect shown\n", 1},
      {"event 400h no-trigger\nevent 400h no-trigger\nevent 99999\nexpect shown\n", 0},
  };
  for (const Case& c : cases) {
    const TempFile script("events.qxs", std::string("wait window Facturacion\nclick ?BUTTON4\n"
                                                    "expect hidden\n") + c.steps);
    const TempFile journal("events.journal", "");
    const Outcome outcome = Host({"--script", script.Path(), "--journal", journal.Path()});
    EXPECT_EQ(outcome.exit_code, 0) << c.steps << outcome.output;
    const std::string lines = ReadFile(journal.Path());
    int shows = 0;
    for (std::size_t at = 0; (at = lines.find("control=0 7C97h=1", at)) != std::string::npos; ++at) {
      ++shows;
    }
    EXPECT_EQ(shows, c.shows) << c.steps << lines.substr(lines.find("notify thread=1 code=2"));
  }
}

// A script waiting for a menu the security service refused is told why none came, as the
// terminal run tells it.
TEST(HostScript, AMenuRefusedIsNamedAsTheReasonAWaitFailed) {
  const TempFile script("refused.qxs", "wait window Facturacion within 1s\n");
  const TempFile policy("refused.policy", "deny Qxdrm:TreeApp\n");
  const Outcome outcome = Host({"--script", script.Path(), "--policy", policy.Path()});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.output;
  EXPECT_TRUE(Contains(outcome.output, script.Path() + ":1: timed out")) << outcome.output;
  EXPECT_TRUE(Contains(outcome.output, "the menu did not open (is user 'demo' allowed to run it?)"))
      << outcome.output;
}

// What a script sees and where its keys go are what a person sees at the terminal: a search
// hit inside collapsed branches shows with the path to it open (levels untouched) until the
// person works the tree or a button, the keys move over those rows, Tab and Shift+Tab go round the controls that take the focus, and the
// status line is the one the terminal draws.
TEST(HostScript, KeysAndRowsFollowWhatTheTerminalShows) {
  struct Case {
    const char* steps;
    const char* what;
  };
  const Case cases[] = {
      {"type liqui\nkey Enter\nexpect selected \"Liquidación\"\n"
       "expect row \"Liquidación\"\nexpect row \"Cotizaciones\"\nexpect row \"Consultas\"\nexpect no row \"Movimiento Liquidado\"\n"
       "expect no row \"Empleados\\\\Calendarios\"\n",
       "the path to the hit shows, siblings of other branches do not"},
      {"type liqui\nkey Enter\nselect ?LIST1 \"Liquidación\"\nexpect selected \"Liquidación\"\n"
       "key Down\nexpect selected \"Impresión de Facturas\"\nkey Up\n"
       "expect selected \"Liquidación\"\nkey Up\nexpect selected \"Grabacion de Novedades\"\n",
       "Down and Up move over the revealed rows"},
      {"type liqui\nkey Enter\nselect ?LIST1 \"Actualizar EMPV\"\nkey Down\nexpect selected Consultas\n"
       "expect row Cotizaciones\nexpect row \"Actualizar EMPV\"\nkey Up\nexpect selected \"Actualizar EMPV\"\n"
       "click ?BUTTON8\nexpect no row Transacciones\n",
       "Down off the hit's path keeps the branch it showed open; Contraer Todo still closes it"},
      {"type liqui\nclick 6\nexpect selected \"Liquidación\"\nclick ?BUTTON8\n"
       "expect no row \"Transacciones\"\nexpect row \"Facturacion\"\nexpect no selected \"Liquidación\"\n",
       "Contraer Todo after a hit leaves the roots only, the hidden hit unmarked"},
      {"type liqui\nkey Enter\nkey Tab\nkey Tab\nkey Tab\nkey Enter\nexpect row \"Movimiento Liquidado\"\n"
       "expect selected \"Liquidación\"\n",
       "the drop-down list's box shows the hit, and Enter there chooses it"},
      {"type liqui\nkey Enter\nkey Tab\nkey Tab\nkey Tab\nkey Down\nkey Enter\nexpect selected \"Impresión de Facturas\"\n",
       "Down on the drop-down list moves on from the hit its box shows"},
      {"type liqui\nkey Enter\nkey Tab\nkey Tab\nkey Tab\ntype ii\nkey Enter\n"
       "expect selected \"Impresión de Facturas por Formato\"\n",
       "a letter on the drop-down list chooses the next row it starts, from the hit its box shows"},
      {"type liqui\nkey Enter\nkey Tab\nkey Tab\nkey Tab\ntype aAa\nkey Enter\nexpect selected Administracion\n",
       "the same letter again goes on, round past the last row, case aside"},
      {"type liqui\nkey Enter\nclick ?BUTTON7\nexpect row \"Movimiento Liquidado\"\n"
       "expect selected \"Liquidación\"\n",
       "Expandir Todo after a hit opens every branch and keeps the hit"},
      {"type liqui\nkey Enter\ncollapse ?LIST1 Transacciones\nexpect row Consultas\n"
       "expect no row Cotizaciones\nexpect row Transacciones\n",
       "closing a branch on the way to the hit closes that one, its parent stays open"},
      {"click ?BUTTON7\nselect ?LIST1 Administracion\nexpect selected Administracion\nkey End\n"
       "expect selected \"Generar Ayuda sobre...\"\nkey Home\nexpect selected Administracion\n",
       "Home and End over the rows shown"},
      {"click ?BUTTON7\nselect ?LIST1 1\nkey Down\nkey Down\nkey Down\n"
       "expect selected Transacciones\n",
       "keys in a row each move on from where the last one went"},
      {"select ?LIST1 1\nclick ?BUTTON7\nselect ?LIST1 1\nkey Down\n"
       "expect selected \"Modulo de Administracion\"\n",
       "a step after a click reads the rows the click left (Expandir Todo opened every branch)"},
      {"select ?LIST1 1\nclick ?BUTTON7\nexpect row \"Modulo de Administracion\"\nselect ?LIST1 1\nkey Down\n"
       "expect selected \"Modulo de Administracion\"\n",
       "the focus is where the script put it last, not where an older snapshot said"},
      {"click ?BUTTON8\nkey Tab\nkey Enter\nexpect window QXHNT:BRWBAT\n",
       "Tab from the last control goes round to the first"},
      {"select ?LIST1 1\nkey Shift+Tab\nkey Enter\nexpect window QXHNT:BRWBAT\n",
       "Shift+Tab from the tree goes back to the button"},
      {"expect status \"Menú de Facturación abierto (hilo \"\nopen menu\nexpect status \"; 2 menús abiertos\"\n",
       "the status line the terminal shows: the menu's own start, how many menus"},
      {"open menu\nexpect windows 2\nclose\nexpect windows 1\nexpect status \"Menú de Facturación cerrado (hilo 3)\"\n"
       "expect no status \"QXDRM:TREEAPP\"\n",
       "a menu's end in the person's words, as its start"},
      {"click ?BUTTON7\ndouble-click ?LIST1 Cotizaciones\nwindow Facturacion\n"
       "double-click ?LIST1 \"Grabacion de Novedades\"\nwindow Facturacion\ndouble-click ?LIST1 \"Liquidación\"\n"
       "expect window \"Cotizaciones (QX1DR:BRWCNVZO)\"\nexpect window \"Grabacion de Novedades (QXDR:WNDNVNV)\"\n"
       "expect window \"Liquidación (PUDR:LIQCNV)\"\n",
       "entries run one after the other: each window titled by the entry that started it"},
  };
  for (const Case& c : cases) {
    const TempFile script("terminal-rules.qxs", std::string("wait window Facturacion\n") + c.steps);
    const Outcome outcome = Host({"--script", script.Path()});
    EXPECT_EQ(outcome.exit_code, 0) << c.what << "\n" << outcome.output;
  }
}

// Nothing a failure message repeats can act on the terminal it goes to: the script's name
// from the command line, the expected text and what was seen are shown escaped.
TEST(HostScript, AFailureMessageShowsItsTextsEscaped) {
  struct Case {
    const char* step;
    const char* message;  // after "NAME:2: "
  };
  const Case cases[] = {
      {"expect row \"x\x1b]0;T\x07\" within 100ms",
       "expectation failed after 100 ms: row 'x\\x1B]0;T\\x07' (rows: 'Administracion' 'Facturacion')"},
      {"expect status \"\x1b[2J\" within 100ms", "expectation failed after 100 ms: status '\\x1B[2J' (status 'Menú de Facturación abierto"},
      {"bogus", "unknown command 'bogus'"},
  };
  for (const Case& c : cases) {
    const TempFile script("escaped-\x1b[31m.qxs", std::string("wait window Facturacion\n") + c.step + "\n");
    const Outcome outcome = Host({"--script", script.Path()});
    EXPECT_NE(outcome.exit_code, 0) << c.step;
    const std::string name = script.Path().substr(0, script.Path().find('\x1b')) + "\\x1B[31m.qxs";
    EXPECT_TRUE(Contains(outcome.output, name + ":2: " + c.message)) << outcome.output;
    EXPECT_EQ(outcome.output.find_first_of("\x07\x1b"), std::string::npos) << outcome.output;
  }
}

// A journal whose reader goes away after the first line: the run goes on to KILL and its end,
// instead of the host dying of SIGPIPE; the lines lost are told once, at exit, and the run
// that passed ends with 1, since the journal asked for is not whole.
// Nothing the host writes to may make it wait or write where someone else chose: a journal
// or a program log that is a FIFO (read or not), a device, a link, or a state folder that is
// not the user's own are refused at start, with exit 2 and the file named, before anything
// loads. A FIFO's open would otherwise wait for a reader for ever, and SIGTERM with it.
TEST(HostScript, FilesThatCouldBlockOrBeAnothersAreRefusedAtStart) {
  const TempFile script("files.qxs", "wait window Facturacion\n");
  const std::string dir = ::testing::TempDir() + "qxdrm-host-files-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string read_fifo = dir + "/read-fifo";
  ASSERT_EQ(mkfifo(read_fifo.c_str(), 0600), 0);
  const int reader = open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string mine = dir + "/mine.txt";
  std::ofstream(mine) << "the user's own file\n";
  const std::string link = dir + "/link.log";
  std::filesystem::create_symlink(mine, link);
  // State folders: one writable by others, one holding a link in place of the log.
  const std::string open_state = dir + "/open-state";
  std::filesystem::create_directories(open_state + "/qxdrm");
  chmod((open_state + "/qxdrm").c_str(), 0777);
  const std::string linked_state = dir + "/linked-state";
  std::filesystem::create_directories(linked_state + "/qxdrm");
  std::filesystem::create_symlink(mine, linked_state + "/qxdrm/programs.log");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    std::vector<std::string> environment = {};
  };
  const Case cases[] = {
      {{"--journal", fifo}, "--journal: journal file '" + fifo + "' is a FIFO, not a regular file"},
      {{"--journal", read_fifo}, "--journal: journal file '" + read_fifo + "' is a FIFO, not a regular file"},
      {{"--journal", "/dev/full"}, "--journal: journal file '/dev/full' is a device, not a regular file"},
      {{"--program-log", fifo}, "--program-log: cannot use '" + fifo + "': it is not a regular file"},
      {{"--program-log", read_fifo}, "--program-log: cannot use '" + read_fifo + "': it is not a regular file"},
      {{"--program-log", link}, "--program-log: cannot use '" + link + "': it is a symbolic link"},
      {{}, "the state folder '" + open_state + "/qxdrm' is writable by others", {"XDG_STATE_HOME=" + open_state}},
      {{}, "cannot use '" + linked_state + "/qxdrm/programs.log': it is a symbolic link",
       {"XDG_STATE_HOME=" + linked_state}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--script", script.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = Host(arguments, c.environment);
    EXPECT_EQ(outcome.exit_code, 2) << c.message << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << c.message << "\n" << outcome.output;
  }
  EXPECT_EQ(ReadFile(mine), "the user's own file\n") << "nothing was written through the links";
  // Another user's folder, where the tests may give one away.
  const std::string given_state = dir + "/given-state";
  std::filesystem::create_directories(given_state + "/qxdrm");
  if (geteuid() == 0 && chown((given_state + "/qxdrm").c_str(), 65534, 65534) == 0) {
    const Outcome outcome = Host({"--script", script.Path()}, {"XDG_STATE_HOME=" + given_state});
    EXPECT_EQ(outcome.exit_code, 2) << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "the state folder '" + given_state + "/qxdrm' belongs to another user"))
        << outcome.output;
  }
  // A folder of the user's own is made the user's only.
  const std::string loose_state = dir + "/loose-state";
  std::filesystem::create_directories(loose_state + "/qxdrm");
  chmod((loose_state + "/qxdrm").c_str(), 0755);
  const Outcome outcome = Host({"--script", script.Path()}, {"XDG_STATE_HOME=" + loose_state});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  struct stat info {};
  ASSERT_EQ(stat((loose_state + "/qxdrm").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  close(reader);
  std::filesystem::remove_all(dir);
}

// Bad input is refused before anything starts: exit 2, the file, the line and the reason,
// and no journal opened.
TEST(HostScript, BadScriptsAndProfilesAreRefusedBeforeAnythingStarts) {
  const TempFile bad_script("bad.qxs", "wait window Facturacion\nkey Ctrl+Q\n");
  const TempFile bad_profile("bad.toml", "[user]\nname = \"a b\"\n");
  const TempFile broken_profile("broken.toml", "[menu\n");
  const TempFile password_profile("password.toml",
                                  "[user]\npassword_variable = \"QXDRM_TEST_NO_SUCH_VARIABLE\"\n");
  const TempFile good_script("good.qxs", "wait window Facturacion\n");
  const std::string journal =
      ::testing::TempDir() + "qxdrm-host-unused-" + std::to_string(getpid()) + ".journal";
  std::remove(journal.c_str());
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    std::vector<std::string> environment = {};
  };
  const Case cases[] = {
      {{"--script", bad_script.Path()}, bad_script.Path() + ":2: unknown key 'Ctrl+Q'"},
      {{"--script", "/no/such/script.qxs"}, "cannot open '/no/such/script.qxs'"},
      {{"--script", good_script.Path(), "--profile", bad_profile.Path()},
       bad_profile.Path() + ":2: the user name 'a b' has a comma or a space"},
      {{"--list-menu", "--profile", broken_profile.Path()}, broken_profile.Path() + ":1: "},
      {{"--script", good_script.Path(), "--profile", password_profile.Path()},
       "$QXDRM_TEST_NO_SUCH_VARIABLE, which is not set"},
      {{"--script", good_script.Path(), "--profile", password_profile.Path()},
       "the password in $QXDRM_TEST_NO_SUCH_VARIABLE has a character outside Windows-1252",
       {"QXDRM_TEST_NO_SUCH_VARIABLE=\xE4\xB8\xAD"}},
      {{"--script", good_script.Path(), "--program-log", "/no/such/folder/p.log"},
       "--program-log: cannot open '/no/such/folder/p.log'"},
      {{"--list-menu", "--script", good_script.Path()}, "cannot be used together"},
      {{"--list-menu", "--journal", "/no/such/folder/j.log"}, "--journal: cannot open"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (arguments[0] != "--list-menu") arguments.insert(arguments.end(), {"--journal", journal});
    const Outcome outcome = Host(arguments, c.environment);
    EXPECT_EQ(outcome.exit_code, 2) << c.message << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << outcome.output;
    EXPECT_FALSE(Contains(outcome.output, "GH71:INIT")) << outcome.output;
  }
  std::ifstream unused(journal);
  EXPECT_FALSE(unused.good()) << "a journal was opened although the input was bad";
}

// The password comes from the variable the profile names and reaches the administration
// program, but neither the journal nor the program log; the variable is gone from the
// environment the program gets, and the host, holding a password, dumps no core (the limit
// the program inherits).
TEST(HostScript, ThePasswordFromTheProfilesVariableReachesTheProgramOnly) {
  const TempFile profile("password.toml", "[user]\npassword_variable = \"QX_TEST_SECRET\"\n");
  const TempFile script("password.qxs",
                        "wait window Facturacion\n"
                        "type \"Modulo de Admin\"\n"
                        "key Enter\n"
                        "expect selected \"Modulo de Administracion\"\n"
                        "key Enter\n"
                        "wait status \"RvJEL.exe terminó con 0\"\n");
  const TempFile journal("password.journal", "");
  const TempFile program_log("password.log", "");
  const TempFile record("password.record", "");
  const TempFile started("password.started", "");
  const Outcome outcome =
      Host({"--script", script.Path(), "--profile", profile.Path(), "--journal", journal.Path(),
            "--program-log", program_log.Path()},
           {"QX_TEST_SECRET=s\xC3\xA9" "creto 1", "QX_RVJEL_RECORD=" + record.Path(),
            "QX_RVJEL_STARTED=" + started.Path()});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_TRUE(Contains(ReadFile(record.Path()), "password=given")) << ReadFile(record.Path());
  EXPECT_EQ(ReadFile(started.Path()), "RvJEL.exe started with: password in environment=no core=0\n");
  for (const std::string& file : {journal.Path(), program_log.Path()}) {
    const std::string text = ReadFile(file);
    EXPECT_FALSE(Contains(text, "creto")) << file;
    EXPECT_FALSE(text.empty()) << file;
  }
}

// A host that holds a password cannot be read by another process of its user: it is not
// dumpable (its /proc files then belong to root), unlike one without. Run as another user
// than root, which only root can arrange.
TEST(HostScript, AHostHoldingAPasswordIsNotDumpable) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the host as another user";
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / ("qxdrm-dumpable-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::permissions(root, fs::perms::all);
  // The host and its libraries copied where that user can reach them: the build tree may lie
  // in a folder only its owner enters (as `mktemp -d` makes one).
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib");
  const fs::path host = root / "bin" / "qxdrm-host";
  fs::copy_file(QXDRM_HOST, host);
  for (const fs::directory_entry& library : fs::directory_iterator(fs::path(QXDRM_HOST).parent_path().parent_path() / "lib")) {
    if (library.path().extension() == ".so") fs::copy_file(library.path(), root / "lib" / library.path().filename());
  }
  const fs::path profile = root / "password.toml", script = root / "wait.qxs";
  std::ofstream(profile) << "[user]\npassword_variable = \"QX_TEST_SECRET\"\n";
  std::ofstream(script) << "wait window Facturacion\nnote shown\nwait window Nowhere within 60s\n";
  constexpr uid_t kNobody = 65534;
  struct Case { const char* what; bool password; bool dumpable; };
  const Case cases[] = {{"with a password", true, false}, {"without one", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path journal = root / (std::string(c.password ? "with" : "without") + ".journal");
    std::vector<std::string> arguments = {host.string(), "--script", script.string(), "--journal", journal.string()};
    if (c.password) arguments.insert(arguments.end(), {"--profile", profile.string()});
    const std::vector<std::string> environment = {"QX_TEST_SECRET=x", "XDG_STATE_HOME=" + (root / "state").string(),
                                                  "PATH=/usr/bin:/bin", "LD_LIBRARY_PATH=" + (root / "lib").string()};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv, envp;
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      const int null = open("/dev/null", O_RDWR);
      for (const int fd : {0, 1, 2}) dup2(null, fd);
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    bool shown = false;
    for (int i = 0; i < 600 && !shown; ++i) {
      shown = ReadFile(journal.string()).find("script note shown") != std::string::npos;
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    struct stat info {};
    const bool seen = shown && stat(("/proc/" + std::to_string(child) + "/status").c_str(), &info) == 0;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << ReadFile(journal.string());
    EXPECT_EQ(info.st_uid == kNobody, c.dumpable) << "owner of its /proc files: " << info.st_uid;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status;
  }
  fs::remove_all(root);
}

// A module that cannot be loaded, or lacks an entry point, is named with the reason: the host
// is copied into a folder of the test's own whose lib/ holds something else as libQxdrm.so.
TEST(HostScript, AModuleThatCannotBeLoadedIsNamedWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / ("qxdrm-host-module-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib");
  fs::copy_file(QXDRM_HOST, root / "bin" / "qxdrm-host");
  const std::string module = (root / "lib" / "libQxdrm.so").string();
  const TempFile script("module.qxs", "wait window Facturacion\n");
  struct Case {
    std::string library;  // what lib/libQxdrm.so holds
    std::string message;
  };
  std::ifstream other(QX_NOT_A_MODULE, std::ios::binary);
  std::stringstream not_a_module;
  not_a_module << other.rdbuf();
  const Case cases[] = {
      {"not a library", "cannot load " + module + ": " + module + ": file too short"},
      {not_a_module.str(), module + " has no entry point QXDRM:INIT"},
  };
  for (const Case& c : cases) {
    std::ofstream(module, std::ios::binary | std::ios::trunc) << c.library;
    const Outcome outcome = RunProgram({(root / "bin" / "qxdrm-host").string(), "--script", script.Path()},
                                       std::chrono::seconds(60));
    EXPECT_EQ(outcome.exit_code, 1) << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, c.message)) << outcome.output;
  }
  fs::remove_all(root);
}

// An answer printed to a full disk is lost, and the run says so with 1 instead of 0.
TEST(HostListing, AnAnswerThatCannotBeWrittenFailsTheRun) {
  for (const char* option : {"--list-menu", "--keys", "--help"}) {
    const Outcome outcome =
        RunProgram({"/bin/sh", "-c", std::string("exec '") + QXDRM_HOST + "' " + option + " >/dev/full"},
                   std::chrono::seconds(60));
    EXPECT_EQ(outcome.exit_code, 1) << option << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "cannot write to standard output: No space left on device"))
        << option << "\n" << outcome.output;
  }
}

// What --list-menu prints is what the menu the same configuration opens shows: the same
// entries, in order, at the same depth.
TEST(HostListing, EqualsTheMenuThatOpensForTheSameProfile) {
  const TempFile dump("dump.qxs", "wait window Facturacion\ndump ?LIST1\n");
  for (const std::string profile : {"", "example.toml", "no-admin.toml"}) {
    std::vector<std::string> configuration;
    if (!profile.empty()) configuration = {"--profile", kExamples + "/profiles/" + profile};
    std::vector<std::string> listing_arguments = configuration;
    listing_arguments.push_back("--list-menu");
    const std::vector<std::string> environment = {"QXDRM_PASSWORD=secreto"};
    const Outcome listing = Host(listing_arguments, environment);
    ASSERT_EQ(listing.exit_code, 0) << profile << "\n" << listing.output;
    std::vector<std::string> script_arguments = configuration;
    script_arguments.insert(script_arguments.end(), {"--script", dump.Path()});
    const Outcome menu = Host(script_arguments, environment);
    ASSERT_EQ(menu.exit_code, 0) << profile << "\n" << menu.output;

    // ORDEN, LEVEL, ..., TEXTO a line against LEVEL, TEXTO a line; the menu opens collapsed,
    // so only the depth is compared.
    std::vector<std::string> listed, shown;
    std::istringstream listing_lines(listing.output), menu_lines(menu.output);
    for (std::string line; std::getline(listing_lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      fields.resize(6);
      listed.push_back(std::to_string(std::abs(std::stoi(fields[1]))) + " " + fields[5]);
    }
    for (std::string line; std::getline(menu_lines, line);) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;  // the run's own line among the messages
      shown.push_back(std::to_string(std::abs(std::stoi(line.substr(0, tab)))) + " " +
                      line.substr(tab + 1));
    }
    EXPECT_EQ(listed, shown) << profile;
    EXPECT_GE(listed.size(), 30u) << profile;
  }
}

TEST(HostListing, TheDefaultConfigurationShowsThirtyEightEntries) {
  const Outcome listing = Host({"--list-menu"});
  EXPECT_EQ(listing.exit_code, 0);
  EXPECT_EQ(std::count(listing.output.begin(), listing.output.end(), '\n'), 38) << listing.output;
  // The same with a user of one's own: options combine; the journal shows what was asked.
  const TempFile journal("listing.journal", "");
  const Outcome ana = Host({"--list-menu", "--user", "ana", "--journal", journal.Path()});
  EXPECT_EQ(ana.output, listing.output);
  EXPECT_TRUE(Contains(ReadFile(journal.Path()),
                       "KPZ71 O_VERIFI usuario=ana aplicacion=FAC key=Qxdrm:TreeApp -> allow"))
      << ReadFile(journal.Path());
}

// The one system variable is asked for with what describes it to the application's reader, and
// the journal shows every argument, the two left out as "-".
TEST(HostListing, TheSystemVariableIsAskedWithItsDescription) {
  const TempFile journal("variable.journal", "");
  const TempFile variables("variable.vars", "MCH:MNJ_Convenio=1\n");
  const Outcome listing =
      Host({"--list-menu", "--variables", variables.Path(), "--journal", journal.Path()});
  EXPECT_EQ(listing.exit_code, 0);
  EXPECT_TRUE(Contains(ReadFile(journal.Path()),
                       "QXRB LEERVSV MCH:MNJ_Convenio -> 1 (option=0 descripcion=\"Manejo de "
                       "Suministros por Convenio\" tipo=\"Numerica\" defecto=\"0\" extra1=- "
                       "extra2=-)\n"))
      << ReadFile(journal.Path());
}

}  // namespace

namespace {

// After each of a script's steps (a search, branches closed and opened by key and as their
// sign does, a pick in the drop-down list, a box ticked after a hit), the row the window shows selected is the row Enter
// runs, as the journal shows; Enter on a branch runs nothing.
TEST(HostScript, TheRowShownSelectedIsTheRowEnterRuns) {
  struct Case {
    const char* what;
    const char* steps;
    const char* selected;
    const char* runs;  // the procedure Enter starts, "" for none
  };
  const Case cases[] = {
      {"a search", "type liqui\nkey Enter\n", "Liquidación", "PUDR:LIQCNV"},
      {"Left from the hit to its branch", "type liqui\nkey Enter\nkey Left\n", "Transacciones", ""},
      {"the hit's root closed over it", "type liqui\nkey Enter\ncollapse ?LIST1 Facturacion\n",
       "Facturacion", ""},
      {"up to the hit's branch, closed by key", "type liqui\nkey Enter\nkey Up\nkey Up\nkey Up\n"
       "key -\n", "Transacciones", ""},
      {"branches opened as their signs do, an entry chosen",
       "expand ?LIST1 Facturacion\nexpand ?LIST1 Transacciones\nselect ?LIST1 \"Grabacion de Novedades\"\n",
       "Grabacion de Novedades", "QXDR:WNDNVNV"},
      {"opened by key", "key Tab\nkey Down\nkey Down\nkey Right\nkey Down\nkey Right\nkey Down\n",
       "Cotizaciones", "QX1DR:BRWCNVZO"},
      {"a pick in the drop-down list", "key Tab\nkey Tab\nkey Tab\nkey Tab\ntype L\nkey Enter\n",
       "Liquidación", "PUDR:LIQCNV"},
      {"the hit, then Exactamente ticked", "type liqui\nkey Enter\nclick ?LOC:EXACT\nfocus ?LIST1\n",
       "Liquidación", "PUDR:LIQCNV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string script = std::string("wait window Facturacion\n") + c.steps + "expect selected \"" +
                         c.selected + "\"\nkey Enter\n";
    script += *c.runs != '\0' ? std::string("expect journal \"thread start procedure=") + c.runs +
                                    "\"\nexpect window " + c.runs + "\n"
                              : std::string("expect journal \"7C86h=10\"\n"
                                            "expect no journal \"stack=25000\"\nexpect windows 1\n");
    const TempFile file("selected-runs.qxs", script);
    const TempFile journal("selected-runs.journal", "");
    const Outcome outcome = Host({"--script", file.Path(), "--journal", journal.Path()});
    EXPECT_EQ(outcome.exit_code, 0) << script << "\n" << outcome.output;
  }
}

}  // namespace
