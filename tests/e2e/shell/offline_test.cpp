// A new user's walk through every sidebar entry once the server has gone:
// each screen has had its data, and a reload then says why nothing could be
// loaded, never that there is nothing; the sidebar reads offline throughout.
#include <optional>

#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

struct Entry {
  const char* route;
  std::vector<std::string> errors;  // the places that show an error offline
};

// In the sidebar's order.
const Entry entries[] = {
    {"dashboard", {"load", "recent_pipelines", "tasks", "repositories", "runners"}},
    {"cluster", {"cluster"}},
    {"repos", {"repositories"}},
    {"pipelines", {"runners", "pipelines"}},
    {"projects", {"projects"}},
    {"kanban", {"board"}},
    {"notes", {"notes"}},
    {"problems", {"problems"}},
    {"ai", {}},
    {"audit", {"entries"}},
    {"admin", {"users", "modules"}},
    {"backup", {}},
    {"security", {"message", "mtls_keys", "runner_keys"}},
    {"vault", {"message"}},
    {"docs", {}},
    {"orgs", {"message"}},
    {"agents", {"message"}},
    {"messages", {"channels"}},
};

class Offline : public ServerGoneTest {
 protected:
  // Opens the route as its sidebar entry does and waits until its screen is
  // shown, and with settled until its load is over too: the first tree that
  // shows the screen has its load asked for already. The reloads asked so far.
  long open(const Entry& e, bool settled) {
    EXPECT_EQ(ui->Post(std::string("/cmd/navigate?route=") + e.route).Body,
              std::string("ok: navigated to ") + e.route);
    LoadState s;
    EXPECT_TRUE(ui->WaitFor(
        [&] {
          s = AppLoad(*ui);
          return s.Route == e.route && (!settled || !s.Loading);
        },
        30s))
        << e.route << " not shown" << (settled ? " at rest" : "");
    return s.Reloads;
  }
  // Presses F5 and waits until the tree counts its reload and shows no load
  // asked for or running: the reload's load, after any load it found running,
  // is over.
  void reload(long before) {
    XKey("F5");
    ASSERT_TRUE(ui->WaitFor(
        [&] {
          const LoadState s = AppLoad(*ui);
          return s.Reloads > before && !s.Loading;
        },
        30s))
        << "the reload never ended";
  }
};

TEST_F(Offline, EveryScreenSaysWhyItIsEmptyAfterTheServerDied) {
  // The sign-in lands on the dashboard and loads it; every screen is opened
  // and loaded once while the server answers.
  ASSERT_TRUE(ui->WaitFor([&] { return AppLoad(*ui).Route == "dashboard"; }));
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.route);
    open(e, true);
    EXPECT_TRUE(OnlyErrorsAt(*ui, {})) << "online\n" << DescribeNotices(*ui);
    EXPECT_EQ(ConnectionLine(*ui), "gRPC \xC2\xB7 online");
  }

  srv.reset();

  for (const Entry& e : entries) {
    SCOPED_TRACE(e.route);
    // The reload a person asks for, while the navigation's own load may
    // still be running.
    ASSERT_NO_FATAL_FAILURE(reload(open(e, false)));
    EXPECT_TRUE(ui->WaitFor([&] { return OnlyErrorsAt(*ui, e.errors); })) << DescribeNotices(*ui);
    EXPECT_TRUE(ui->WaitFor([&] { return ConnectionLine(*ui) == "gRPC \xC2\xB7 offline"; }))
        << ConnectionLine(*ui);
    Shots(*ui, std::string("offline-") + e.route);
  }
  EXPECT_EQ(FramesAtRest(*ui, x), 0) << "at rest on the last screen offline";
}

}  // namespace
}  // namespace zelmora::tests::e2e
