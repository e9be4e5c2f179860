// The module's life from load to unload, observed through the journal. Each test loads the
// library afresh with dlopen and unloads it at the end, so every test starts from a module
// that was just loaded (both flags clear).
#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gh71/access.h"
#include "gh71/classes.h"
#include "qx/runtime/journal.h"
#include "qx/runtime/threads.h"
#include "qx/siblings/hooks.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The table codes whose file managers INIT wires, in the order it must wire them.
constexpr const char* kAccessOrder =
    "EXLS DFR ACC ADMA ETA CPVA CPVP ACT FCTI MSPE FCT CUAD MSPA CUAC WAD ART CDH PROT CDJ CCJ "
    "CAI BDG ARTL AXEB CESC HVA CCC ITT ACU AGC AGF RED NDCI RIS AHE AJE APE CNVR AMA APT AUL "
    "ASCP ASE ASO AXE CCH CVR CAD CCS CCO CCU CDT CEP CES CTZ CIGH CIGD CIG CMP CNV CNM CPC CPR "
    "CCOV CPS CSS EPT PCD CPV HAB DCT DEE EDCT CTZC CUA CTZI CUGH DFRP DES CUG CUEX CUEF DNH DOE "
    "DFRI VEP ECSC DTE EBE DGE EHC ESR EMB EMP SOL EMR DTUP ENF ECG CDG EBM DGC EQC ENC EDX EXL "
    "TET EHCU CURN EMPH EOHV EHCV EMPM EMPT EPR EMPB RMU EMPC ESRC EMMP OFX FEM EMPU EMX EMD "
    "EMPV EDG EPRX ARTP HEVP ARTX HEVE EPX CHA FPF PMR CEVO CEVP EXC CEVV FCTA FAIJ EMPF FAF "
    "FACJ HSL CVRV CPTV CUE MCH HEPA MCP HEPD CUI HEVM TRC SAC CUZ PLT INC PLX INE HOE SPEP HMT "
    "SPVX HMP HIN HEVV HEVX HCD GSAP GSA LIB HOEX LQD LQE EHA OID INS IND ASOL MSI MVA MTRA MTB "
    "SPE MAQX MSP CDTX CDTP NGP MAQP MAT MAQA MAQ MAI LIV JFP NOM NTU NVN NVP OFI MSPG OSA MVFP "
    "PMTG MAM EMM MLC NPS NAC EOH OHAC POHA POHC OHAV OIDI RDC MVM MVI MVF PUC CUR PMQ PPD POL "
    "PIN OCPI PDP PCU PCRR PFEV CURR OCPC OCP NRP NOC NDCH NDC PGD HCU SNV NVS PCR HLB PTU PRO "
    "ORD OHA REE AFD GRF TJE PFE PGC PMAC PMAP PMAV PORP PSLF PSLC PORE PORA PORC PMOR RSI PMO "
    "PGH CSL PSL ECS PLM SUC SER ESV ESS ESE RFP HEV RFPC EXLC TNM PUCR SSL RFM VAC IDD RMR RQUI "
    "SACX RQUZ RQU SAI RMRI SCE TCO SAIL TCT TCU TCJ CPT HCC HCM PSLE TMA TIN INER INEX TRA TPZ "
    "TPE TRR TMB SPL SPV DTS DTX DTR TMBC UTJ USJ UOP TRCP UOM TUJ TTR CIM INA AEP CFT STP VACL "
    "VACT VCT CST ACS TPP CBS SPEV EMV VSV VSVV ATP ACF DLC DLE DRS EBB";

// INIT and KILL are both expected to call the dependencies in this one order; KILL does not
// reverse it. The names are distinct, which lets EntryLines take a journal line at most once.
constexpr const char* kDependencies[] = {"GH71", "QXWK2", "QXDR",  "QX1DR", "QX2DR", "KPZ71",
                                         "QXFE", "VUNA0", "DYV",   "QXHNT", "VUNA2", "QXRB"};

using InitEntry = void (*)(gh71::ErrorClass*, gh71::INIClass*);
using KillEntry = void (*)();

// Splits on any run of whitespace, so doubled blanks or a trailing newline produce no empty words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The lines recorded by one kind of object or entry, in order.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

// The address in a line such as "ErrorClass construct 0x1234".
std::string AddressOf(const std::vector<std::string>& lines, const std::string& prefix) {
  const std::vector<std::string> found = Only(lines, prefix);
  // The first matching line wins and its last word is the address: "ErrorClass construct 0x1234"
  // gives "0x1234". A missing line gives "(none)", which shows up as a readable mismatch instead
  // of calling front() on an empty vector.
  return found.empty() ? std::string("(none)") : Words(found.front()).back();
}

// Loads the module before each test and splits the journal in two: what loading recorded goes to
// load_lines_, and Lines() then returns only what the test itself caused. A test may call Unload
// early to inspect the teardown lines; TearDown then has nothing left to close.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. RTLD_LOCAL
    // keeps the module's symbols out of the global scope, so the entry points are looked up
    // through the handle.
    handle_ = dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    init_ = reinterpret_cast<InitEntry>(dlsym(handle_, "QXDRM:INIT"));
    kill_ = reinterpret_cast<KillEntry>(dlsym(handle_, "QXDRM:KILL"));
    ASSERT_NE(init_, nullptr);
    ASSERT_NE(kill_, nullptr);
    // The load lines must be saved before Clear, since they are the source of the addresses of the
    // module's own objects.
    load_lines_ = journal_.Lines();
    own_errors_ = AddressOf(load_lines_, "ErrorClass construct");
    journal_.Clear();
  }

  void TearDown() override {
    // Hooks go first: a hook may capture locals of the test body by reference, and those are
    // already gone when TearDown runs.
    qx::siblings::ClearHooks();
    // Null when dlopen failed or when the test already called Unload, so the library is not closed
    // twice.
    if (handle_ != nullptr) Unload();
  }

  void Unload() {
    // Threads begun through the runtime must have ended before dlclose, because unmapping the
    // library would take away code they may still have to run.
    qx::runtime::JoinStartedThreads();
    ASSERT_EQ(dlclose(handle_), 0) << dlerror();
    handle_ = nullptr;
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is still resident, so
    // null proves that dlclose removed it.
    EXPECT_EQ(dlopen(QXDRM_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the module must really unload, or the next test would not start afresh";
  }

  std::vector<std::string> Lines() const { return journal_.Lines(); }

  // "FileManager <code> SetErrors <handler>" for each wiring, as (code, handler) words.
  std::vector<std::string> WiredCodes(const std::string& handler) const {
    std::vector<std::string> codes;
    for (const std::string& line : Only(Lines(), "FileManager ")) {
      const std::vector<std::string> w = Words(line);
      // A line such as "FileManager ACC SetErrors 0x12" has four words and yields "ACC"; other
      // file manager lines are passed over.
      if (w.size() == 4 && w[2] == "SetErrors") {
        // A wrong handler is reported with its line, yet the code is still collected, so the order
        // check in the caller stays meaningful.
        EXPECT_EQ(w[3], handler) << line;
        codes.push_back(w[1]);
      }
    }
    return codes;
  }

  // Returns the lines of one entry, "INIT" or "KILL", across the dependencies. They come out in
  // journal order, not in kDependencies order, so comparing them with the expected list also
  // checks the sequence of calls.
  std::vector<std::string> EntryLines(const std::string& entry) const {
    std::vector<std::string> out;
    for (const std::string& line : Lines()) {
      const std::string head = Words(line).empty() ? "" : Words(line).front();
      for (const char* d : kDependencies) {
        // The whole first word is compared, so "QXDR:INIT" is not confused with "QX1DR:INIT".
        if (head == std::string(d) + ":" + entry) out.push_back(line);
      }
    }
    return out;
  }

  // Builds lines such as "GH71:INIT errors=null settings=null"; both arguments are the text the
  // journal writes for a pointer, with "null" for a null one.
  static std::vector<std::string> ExpectedInits(const std::string& errors,
                                                const std::string& settings) {
    std::vector<std::string> out;
    for (const char* d : kDependencies) {
      out.push_back(std::string(d) + ":INIT errors=" + errors + " settings=" + settings);
    }
    return out;
  }

  static std::vector<std::string> ExpectedKills() {
    std::vector<std::string> out;
    for (const char* d : kDependencies) out.push_back(std::string(d) + ":KILL");
    return out;
  }

  // As a member it is constructed before SetUp calls dlopen, which is how the lines written during
  // loading are caught.
  qx::journal::Recorder journal_;
  void* handle_ = nullptr;
  InitEntry init_ = nullptr;
  KillEntry kill_ = nullptr;
  std::vector<std::string> load_lines_;
  // Address of the error handler the module built for itself while loading; INIT wires this one
  // when the host passes null.
  std::string own_errors_;
};

TEST_F(Module, ExportsExactlyItsThreeEntryPoints) {
  EXPECT_NE(dlsym(handle_, "QXDRM:TREEAPP"), nullptr);
  // Lists the dynamic symbols the library defines, leaving out its imports. The quotes keep a path
  // with blanks in one piece.
  const std::string command = std::string("nm -D --defined-only '") + QXDRM_LIBRARY + "'";
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    const std::vector<std::string> w = Words(line);
    // A defined symbol is printed as address, type and name, so the name is the third word.
    if (w.size() >= 3) names.insert(w[2]);
  }
  // pclose waits for nm and returns its exit status; a failed nm would make the collected set
  // meaningless.
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_EQ(names, (std::set<std::string>{"QXDRM:INIT", "QXDRM:KILL", "QXDRM:TREEAPP"}));
}

TEST_F(Module, LoadAndUnloadBuildAndTearDownItsOwnObjectsInOrder) {
  const std::string status = AddressOf(load_lines_, "ErrorStatusClass construct");
  const std::string translator = AddressOf(load_lines_, "TranslatorClass construct");
  const std::string fuzzy = AddressOf(load_lines_, "FuzzyClass construct");
  const std::string errors = AddressOf(load_lines_, "ErrorClass construct");
  const std::string settings = AddressOf(load_lines_, "INIClass construct");
  const std::vector<std::string> objects = {"ErrorStatusClass", "TranslatorClass", "FuzzyClass",
                                            "ErrorClass", "INIClass"};
  // Keeps the lines of the five objects in their recorded order. The blank added after the name
  // makes the match cover the whole class name.
  auto object_lines = [&](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      for (const std::string& o : objects) {
        if (l.rfind(o + " ", 0) == 0) out.push_back(l);
      }
    }
    return out;
  };
  // All five objects are constructed before the first Init, and ErrorClass comes first because its
  // Init receives the status object. The match is exact, so an extra or repeated line fails too.
  EXPECT_THAT(object_lines(load_lines_),
              ElementsAreArray({
                  "ErrorStatusClass construct " + status,
                  "TranslatorClass construct " + translator,
                  "FuzzyClass construct " + fuzzy,
                  "ErrorClass construct " + errors,
                  "INIClass construct " + settings,
                  "ErrorClass Init " + errors + " status=" + status,
                  "INIClass Init " + settings + " file=Qxdrm.INI 0 0",
                  "TranslatorClass Init " + translator,
                  "FuzzyClass Init " + fuzzy,
                  "FuzzyClass SetOption " + fuzzy + " option=1 value=1",
                  "FuzzyClass SetOption " + fuzzy + " option=2 value=0",
              }));

  Unload();
  // The Kill calls run in the reverse of the Init order, and the destroy lines in the reverse of
  // construction. No destroy line is expected for FuzzyClass and no Kill line for ErrorClass.
  EXPECT_THAT(object_lines(Lines()),
              ElementsAreArray({
                  "FuzzyClass Kill " + fuzzy,
                  "TranslatorClass Kill " + translator,
                  "INIClass Kill " + settings,
                  "INIClass destroy " + settings,
                  "ErrorClass destroy " + errors,
                  "TranslatorClass destroy " + translator,
                  "ErrorStatusClass destroy " + status,
              }));
}

TEST_F(Module, InitWithNullsWiresItsOwnHandlerAndPassesTheNullsOn) {
  init_(nullptr, nullptr);
  std::vector<std::string> expected_codes = Words(kAccessOrder);
  // Checks the literal itself first, so a code dropped from or split in kAccessOrder is reported
  // here and not as a wiring error.
  ASSERT_EQ(expected_codes.size(), 350u);
  EXPECT_EQ(WiredCodes(own_errors_), expected_codes);
  EXPECT_THAT(EntryLines("INIT"), ElementsAreArray(ExpectedInits("null", "null")));
  EXPECT_THAT(EntryLines("KILL"), IsEmpty());
}

TEST_F(Module, InitAdoptsTheHostsHandlerAndNeverKillsWhatItAdopted) {
  gh71::ErrorClass host_errors;
  gh71::INIClass host_settings;
  const std::string host = qx::journal::Pointer(&host_errors);
  const std::string host_ini = qx::journal::Pointer(&host_settings);

  init_(&host_errors, nullptr);
  EXPECT_EQ(WiredCodes(host).size(), 350u);
  EXPECT_THAT(EntryLines("INIT"), ElementsAreArray(ExpectedInits(host, "null")));

  journal_.Clear();
  init_(nullptr, &host_settings);  // a second INIT changes nothing
  // An empty journal shows that the second call neither rewired a file manager nor called a
  // dependency, although it brought a settings object the first call lacked.
  EXPECT_THAT(Lines(), IsEmpty());

  Unload();
  // The host objects are still alive here, so their own destructors have written nothing yet; a
  // line with either address could only come from the module touching an object it does not own.
  for (const std::string& line : Lines()) {
    EXPECT_EQ(line.find(host), std::string::npos) << line;
    EXPECT_EQ(line.find(host_ini), std::string::npos) << line;
  }
  // The module's own handler is still destroyed, even though the host's was wired in its place.
  EXPECT_THAT(Only(Lines(), "ErrorClass destroy"), ElementsAreArray({"ErrorClass destroy " + own_errors_}));
}

TEST_F(Module, InitPassesBothHostObjectsOnAsReceived) {
  gh71::ErrorClass host_errors;
  gh71::INIClass host_settings;
  init_(&host_errors, &host_settings);
  EXPECT_THAT(EntryLines("INIT"),
              ElementsAreArray(ExpectedInits(qx::journal::Pointer(&host_errors),
                                             qx::journal::Pointer(&host_settings))));
  Unload();
  // host_settings is destroyed only when the test returns, so the single line belongs to the
  // module's own settings object.
  EXPECT_THAT(Only(Lines(), "INIClass destroy"), testing::SizeIs(1));
}

TEST_F(Module, InitReenteredFromADependencyReturnsAtOnce) {
  int inner_calls = 0;
  // The hook runs while the outer INIT is still working through its dependencies. INIT must
  // therefore mark itself as done before it calls them; otherwise the inner call would start the
  // work again and reach this hook once more.
  ASSERT_TRUE(qx::siblings::SetInitHook("QXDR", [&](gh71::ErrorClass*, gh71::INIClass*) {
    ++inner_calls;
    init_(nullptr, nullptr);
  }));
  init_(nullptr, nullptr);
  EXPECT_EQ(inner_calls, 1);
  EXPECT_THAT(EntryLines("INIT"), ElementsAreArray(ExpectedInits("null", "null")));
  EXPECT_EQ(WiredCodes(own_errors_).size(), 350u);
}

TEST_F(Module, KillRunsOnceAndIndependentlyOfInit) {
  kill_();
  kill_();
  // Two calls leave one set of KILL lines, so the second did nothing.
  EXPECT_THAT(EntryLines("KILL"), ElementsAreArray(ExpectedKills()));
  EXPECT_THAT(EntryLines("INIT"), IsEmpty());

  journal_.Clear();
  gh71::ErrorClass host_errors;
  // INIT and KILL keep separate flags: after the two kills above, INIT still does its full work
  // and triggers no further KILL.
  init_(&host_errors, nullptr);  // a KILL before it does not stop the first INIT
  EXPECT_EQ(WiredCodes(qx::journal::Pointer(&host_errors)).size(), 350u);
  EXPECT_THAT(EntryLines("INIT"),
              ElementsAreArray(ExpectedInits(qx::journal::Pointer(&host_errors), "null")));
  EXPECT_THAT(EntryLines("KILL"), IsEmpty());
}

TEST_F(Module, OfTwoThreadsRacingInitExactlyOneDoesTheWork) {
  std::thread a([&] { init_(nullptr, nullptr); });
  std::thread b([&] { init_(nullptr, nullptr); });
  a.join();
  b.join();
  // Read after both joins, so the journal is complete. The exact match fails if the second thread
  // repeats even one dependency call.
  EXPECT_THAT(EntryLines("INIT"), ElementsAreArray(ExpectedInits("null", "null")));
  EXPECT_EQ(WiredCodes(own_errors_).size(), 350u);
}

// A thread may hold no file manager for a table: INIT skips that one and wires the rest.
TEST_F(Module, InitSkipsAFileManagerReferenceThatIsNull) {
  // The reference belongs to the calling thread, and init_ below runs on that same thread, so the
  // null set here is the one INIT meets.
  auto* reference = static_cast<gh71::FileManagerReference*>(
      QxThrGetInstance(&gh71::gh71_access_ACC, nullptr));
  ASSERT_NE(reference, nullptr);
  gh71::FileManager* kept = reference->manager;
  reference->manager = nullptr;
  init_(nullptr, nullptr);
  // Put back before any check, because later tests run on this thread and would otherwise find the
  // table without its manager.
  reference->manager = kept;

  std::vector<std::string> expected = Words(kAccessOrder);
  // ACC is the third code, so the expected order becomes EXLS, DFR, ADMA and so on, with 349
  // entries.
  expected.erase(std::find(expected.begin(), expected.end(), "ACC"));
  EXPECT_EQ(WiredCodes(own_errors_), expected);
  EXPECT_THAT(Only(Lines(), "Qxdrm INIT skips"),
              ElementsAreArray({"Qxdrm INIT skips $ACCESS:ACC: no file manager on this thread"}));
  EXPECT_THAT(EntryLines("INIT"), ElementsAreArray(ExpectedInits("null", "null")));
}

// Touches nothing in the module, so the status object's lines seen for such a thread come from its
// start and end, not from its body.
void DoNothing() {}

TEST_F(Module, EveryThreadGetsItsOwnErrorStatusForItsLifetime) {
  // A std::thread is not started through the runtime, so here the call to kill_ is what first
  // needs the status object.
  std::thread plain([&] { kill_(); });
  plain.join();
  const std::vector<std::string> plain_lines = Only(Lines(), "ErrorStatusClass ");
  ASSERT_EQ(plain_lines.size(), 2u) << "constructed on first use, destroyed at the thread's end";
  EXPECT_EQ(Words(plain_lines[0])[1], "construct");
  EXPECT_EQ(Words(plain_lines[1])[1], "destroy");
  // Equal addresses show that the object destroyed is the one constructed.
  EXPECT_EQ(Words(plain_lines[0])[2], Words(plain_lines[1])[2]);

  journal_.Clear();
  ASSERT_NE(qx::runtime::Start(DoNothing, 25000), 0);
  // The destroy line is written as the thread ends, so the journal is read only after the join.
  qx::runtime::JoinStartedThreads();
  const std::vector<std::string> started_lines = Only(Lines(), "ErrorStatusClass ");
  ASSERT_EQ(started_lines.size(), 2u);
  EXPECT_EQ(Words(started_lines[0])[1], "construct");
  EXPECT_EQ(Words(started_lines[1])[1], "destroy");
  EXPECT_EQ(Words(started_lines[0])[2], Words(started_lines[1])[2]);
}

}  // namespace
