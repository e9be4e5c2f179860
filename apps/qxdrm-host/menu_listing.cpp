#include "menu_listing.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "host_core.h"
#include "host_platform.h"
#include "host_run.h"
#include "qx/echo.h"
#include "qx/runtime/presenter.h"
#include "qx/text.h"
#include "qx/utf8.h"
#include "reporting_presenter.h"

namespace qxdrm::apps {
namespace {

using qx::runtime::ControlSnapshot;
using qx::runtime::WindowSnapshot;
using Snapshot = std::shared_ptr<const WindowSnapshot>;

// The listing's columns, as README.md documents them.
constexpr std::string_view kColumns[] = {"QPRC:ORDEN",   "QPRC:LEVEL",   "QPRC:PROCEDIMIENTO",
                                         "QPRC:MODULO",  "QPRC:PROCESO", "QPRC:TEXTO"};

// A menu that neither opens nor ends within this is stuck: the listing says so and ends.
constexpr auto kOpenWithin = std::chrono::seconds(60);

const ControlSnapshot* Tree(const WindowSnapshot& s) {
  for (const ControlSnapshot& c : s.controls) {
    if (c.tree) return &c;
  }
  return nullptr;
}

// Shows nothing: keeps each thread's first window with a tree, with its records, and which
// threads have ended; a message box gets no answer (0), as nobody is there to give one. The
// process's presenter while it lives.
class ListingPresenter : public qx::runtime::Presenter {
 public:
  ListingPresenter() { qx::runtime::SetPresenter(this); }
  ~ListingPresenter() override { qx::runtime::SetPresenter(nullptr); }
  ListingPresenter(const ListingPresenter&) = delete;
  ListingPresenter& operator=(const ListingPresenter&) = delete;
  void Publish(Snapshot snapshot) override {
    std::lock_guard lock(mutex_);
    if (Tree(*snapshot) == nullptr || opened_.contains(snapshot->thread)) return;
    opened_.emplace(snapshot->thread, std::move(snapshot));
    changed_.notify_all();
  }
  void Closed(std::int32_t) override {}
  std::int32_t Ask(const qx::runtime::MessageRequest&) override { return 0; }
  void Report(const qx::runtime::Activity& activity) override {
    if (activity.kind != qx::runtime::Activity::Kind::kThreadEnded) return;
    std::lock_guard lock(mutex_);
    ended_.insert(activity.thread);
    changed_.notify_all();
  }
  bool WantsListFields() const override { return true; }

  // The first window of the thread `thread` as it opened; nullptr when the thread ended
  // without one (the menu refused to open), and nullopt when neither came in time.
  std::optional<Snapshot> WaitOpened(std::int32_t thread) {
    std::unique_lock lock(mutex_);
    const bool came = changed_.wait_for(lock, kOpenWithin, [&] {
      return opened_.contains(thread) || ended_.contains(thread);
    });
    if (!came) return std::nullopt;
    const auto opened = opened_.find(thread);
    return opened != opened_.end() ? opened->second : nullptr;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int32_t, Snapshot> opened_;
  std::set<std::int32_t> ended_;
};

// The menu opened on a thread of its own, as every run does, and its tree's lines once it
// has opened; nullopt, with the message given, when it did not. Every window is closed after.
std::optional<std::string> OpenedMenuLines(HostLifetime& lifetime, const HostConfig& config) {
  ListingPresenter listing;
  HostCore core(lifetime.Module().tree_app, {});
  std::optional<std::string> lines;
  {
    ReportingPresenter presenter(listing, core);
    const std::int32_t thread = core.OpenMenu();
    if (thread == 0) {
      Complain("the menu's thread could not be started");
      return std::nullopt;
    }
    const std::optional<Snapshot> opened = listing.WaitOpened(thread);
    const ControlSnapshot* tree = opened && *opened ? Tree(**opened) : nullptr;
    if (!opened) {
      Complain("the menu neither opened nor ended within " + std::to_string(kOpenWithin.count()) +
               " seconds");
    } else if (*opened == nullptr) {
      Complain("the user '" + qx::Echo(qx::ToUtf8(config.user)) + "' may not run the menu");
    } else if (tree->fields == nullptr) {
      Complain("the menu's tree shows no records to list");
    } else {
      std::string error;
      lines = ListingLines(*tree->fields, error);
      if (!error.empty()) {
        Complain(error);
        lines.reset();
      }
    }
    if (!CloseAndJoin(core)) Complain("the menu did not close within 10 seconds");
  }
  return lines;
}

}  // namespace

std::string ListingLines(const qx::runtime::ListFields& records, std::string& error) {
  std::size_t at[std::size(kColumns)];
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const std::optional<std::size_t> position = records.Position(kColumns[i]);
    if (!position) {
      error = "the menu's records have no field " + std::string(kColumns[i]);
      return "";
    }
    at[i] = *position;
  }
  std::string out;
  for (const std::vector<std::string>& row : records.rows) {
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      if (i != 0) out += '\t';
      if (at[i] < row.size()) out += qx::ToUtf8(qx::TrimRight(row[at[i]]));
    }
    out += '\n';
  }
  return out;
}

int ListMenu(const HostOptions& options, const HostConfig& config) {
  int exit_code = kExitOk;
  std::unique_ptr<HostLifetime> lifetime =
      HostLifetime::Start(options, config, exit_code, {}, HostLifetime::Purpose::kListing);
  if (lifetime == nullptr) return exit_code;
  const std::optional<std::string> lines = OpenedMenuLines(*lifetime, config);
  lifetime->Finish();
  if (const int s = TakeSignal(); s != 0) return lifetime->Conclude(ExitForSignal(s));
  const bool printed = lines && PrintAnswer(*lines);
  return lifetime->Conclude(printed ? kExitOk : kExitFailed);
}

}  // namespace qxdrm::apps
