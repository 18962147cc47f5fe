// With the server gone, a reload shows why nothing could be loaded where the
// lists' empty texts would be, and the window rests on it; the documentation
// source view reaches its first and its last line.
#include <gmock/gmock.h>

#include <optional>

#include "tests/e2e/notice_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

class FailedLoads : public ServerGoneTest {
 protected:
  void navigate(const std::string& route) {
    ASSERT_EQ(ui->Post("/cmd/navigate?route=" + route).Body, "ok: navigated to " + route);
  }
  void shots(const std::string& name) { Shots(*ui, name); }
  long framesAtRest() { return FramesAtRest(*ui, x); }
};

TEST_F(FailedLoads, WithTheServerGoneF5ShowsEachScreensErrorWhereItsEmptyTextWas) {
  // Every screen has had its data once, the mTLS card a key among them.
  navigate("repos");
  ASSERT_TRUE(ui->WaitFor([&] { return ui->Screen("count") == "3"; }));
  navigate("security");
  ASSERT_TRUE(ui->WaitFor([&] { return ui->Screen("mtls") == "1"; }));
  const size_t dashboardLoads = EventsWithPrefix(*ui, "dashboard|loaded|").size();
  navigate("dashboard");
  ASSERT_TRUE(ui->WaitFor(
      [&] { return EventsWithPrefix(*ui, "dashboard|loaded|").size() > dashboardLoads; }, 30s));

  srv.reset();

  struct Screen {
    const char* route;
    std::vector<std::string> places;  // each shown as an error
  };
  const Screen screens[] = {
      {"dashboard", {"load", "recent_pipelines", "repositories", "runners"}},
      {"pipelines", {"runners", "pipelines"}},
      {"kanban", {"board"}},
      {"security", {"mtls_keys", "runner_keys"}},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.route);
    const std::string loaded = std::string(s.route) + "|loaded|";
    if (std::string(s.route) != "dashboard") {
      const size_t before = EventsWithPrefix(*ui, loaded).size();
      navigate(s.route);
      ASSERT_TRUE(ui->WaitFor([&] { return EventsWithPrefix(*ui, loaded).size() > before; }, 30s));
    }
    // The reload a person asks for, once the one of the navigation is over.
    const size_t before = EventsWithPrefix(*ui, loaded).size();
    XKey("F5");
    ASSERT_TRUE(ui->WaitFor([&] { return EventsWithPrefix(*ui, loaded).size() > before; }, 30s));
    EXPECT_TRUE(ui->WaitFor([&] { return OnlyErrorsAt(*ui, s.places); })) << DescribeNotices(*ui);
    for (const auto& n : ShownNotices(*ui)) {
      if (n.Place == "load") {
        EXPECT_EQ(n.Text.rfind("Could not load server status, repositories, runners and projects: "
                               "rpc error: code = ",
                               0),
                  0u)
            << n.Text;
      }
    }
    if (std::string(s.route) == "kanban") {
      EXPECT_EQ(ui->Screen("columns"), "5");
    }
    EXPECT_EQ(framesAtRest(), 0) << "at rest on the error";
    shots(std::string("failed-") + s.route);
  }
}

TEST_F(FailedLoads, TheRepositoryAndItsTabsSayWhyTheyAreEmpty) {
  navigate("repos");
  ASSERT_TRUE(ui->WaitFor([&] { return ui->Screen("count") == "3"; }));
  srv.reset();
  ASSERT_EQ(ui->Post("/cmd/click?target=repo:0").Body, "ok: opened repo zelmora-server");
  EXPECT_TRUE(ui->WaitFor(
      [&] {
        return OnlyErrorsAt(*ui, {"repository", "files"});
      },
      30s))
      << DescribeNotices(*ui);
  for (const auto& n : ShownNotices(*ui)) {
    if (n.Place == "repository") {
      EXPECT_EQ(n.Text.rfind("Could not load the repository: rpc error: code = ", 0), 0u);
    }
  }
  EXPECT_EQ(framesAtRest(), 0);
  shots("failed-repo-files");
  for (const auto& [tab, place] : {std::pair{2, "commits"}, std::pair{3, "prs"}}) {
    SCOPED_TRACE(place);
    ASSERT_EQ(ui->Post("/cmd/click?target=tab:" + std::to_string(tab)).Body,
              "ok: switched to tab " + std::to_string(tab));
    EXPECT_TRUE(ui->WaitFor([&] {
      return OnlyErrorsAt(*ui, {"repository", place});
    })) << DescribeNotices(*ui);
    shots(std::string("failed-repo-") + place);
  }
}

// ---- documentation source view ------------------------------------------------------

// The text drawn in the source view's colour inside area, once it shows.
std::optional<Box> sourceText(UIProcess& ui, const Box& area) {
  std::optional<Box> found;
  ui.WaitFor([&] {
    found = FindColour(ui.Screenshot("probe"), "#8B949E", area, 25);
    return found.has_value();
  });
  return found;
}

void wheel(int x, int y, int button, int times) {
  PointerTo(x, y);
  RunCommand({"/usr/bin/xdotool", "click", "--repeat", std::to_string(times), "--delay", "5",
              std::to_string(button)},
             60s);
}

TEST_F(FailedLoads, TheDocumentationSourceViewReachesItsFirstAndLastLine) {
  // One marked line at each end, far apart; the fence makes the rendered view
  // long too, and its lines stand left of the marks.
  const std::string mark = std::string(40, ' ') + "MMMMMMMM";
  const std::string doc = mark + "\n```\n" + std::string(300, '\n') + "```\n" + mark;
  ASSERT_EQ(srv->Script(R"({"method":"/zelmora.v1.AdminService/ListDocs","reply":{"docs":[
      {"name":"README.md","size":100}]}})"),
            200);
  const json reply = {{"method", "/zelmora.v1.AdminService/GetDoc"},
                      {"reply", {{"name", "README.md"}, {"content", doc}}}};
  ASSERT_EQ(srv->Script(reply.dump()), 200);
  navigate("docs");
  ASSERT_TRUE(ui->WaitFor([&] { return !Calls(*srv, "/zelmora.v1.AdminService/GetDoc").empty(); }));

  for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{800, 500}}) {
    SCOPED_TRACE(w);
    if (w != 1280) WindowSize(w, h);
    // The pane right of the 220 sidebar, the page's inset and the 220 nav;
    // its body below the title row. The marks stand right of the fences.
    const int paneX = 221 + 24 + 220, paneTop = 76, paneBottom = h - 16;
    const Box top{paneX + 40, paneTop, w - 24 - paneX - 40, 60};
    const Box bottom{paneX + 40, paneBottom - 60, w - 24 - paneX - 40, 60};

    // The rendered view scrolled down first: the source view must not take
    // over its offset.
    ASSERT_TRUE(ui->WaitFor([&] {
      return FindColour(ui->Screenshot("probe"), "#14161C", ContentArea(w, h)).has_value();
    }));
    wheel(paneX + 200, h / 2, 5, 40);
    const auto toggle =
        FindColour(ui->Screenshot("probe"), "#21262D", Box{paneX, 46, w - paneX, 40});
    ASSERT_TRUE(toggle);
    XClick(toggle->CX(), toggle->CY());
    ASSERT_TRUE(ui->WaitFor(
        [&] { return !FindColour(ui->Screenshot("probe"), "#14161C", ContentArea(w, h)); }));

    wheel(paneX + 200, h / 2, 4, 120);
    const auto first = sourceText(*ui, top);
    ASSERT_TRUE(first) << "the first line is out of reach";
    wheel(paneX + 200, h / 2, 5, 120);
    const auto last = sourceText(*ui, bottom);
    ASSERT_TRUE(last) << "the last line is out of reach";
    // Whole: as tall as the first, and above the pane's bottom edge.
    EXPECT_NEAR(last->H, first->H, 1);
    EXPECT_LE(last->Y + last->H, paneBottom);
    ui->Screenshot(w == 1280 ? "docs-source-end" : "docs-source-end-800x500");

    // Back to the rendered view for the next size.
    XClick(toggle->CX(), toggle->CY());
    ASSERT_TRUE(ui->WaitFor([&] {
      return FindColour(ui->Screenshot("probe"), "#14161C", ContentArea(w, h)).has_value();
    }));
  }
  WindowSize(1280, 800);
}

}  // namespace
}  // namespace zelmora::tests::e2e
