// A row's click acts on the item the row showed when it was drawn: a list
// replaced between the drawing and the handling (a reload landing in that
// frame) takes the click with it.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/page/code/code_fixture.h"
#include "ui/page/code/pipelines.h"
#include "ui/page/code/repo_detail.h"
#include "ui/page/code/repos.h"

namespace zelmora::ui::testing {
namespace {

class RowClicksTest : public ScmTest {
 protected:
  struct Screens {
    page::Repos repos;
    page::Pipelines pipelines;
    page::RepoDetail detail;
    std::string clickedRepo;  // as the shell opens it
  };

  // One frame of s as the shell runs it: the clicks handled, then the layout.
  template <class Screen>
  void frameOf(Screen& s) {
    frame([&](toolkit::Context& gtx) { return s.Layout(gtx, th); });
  }
  void reposFrame() {
    frame([&](toolkit::Context& gtx) {
      const int i = s->repos.ClickedRepo(gtx);
      if (i >= 0) s->clickedRepo = s->repos.RepoAt(i)->ID;
      return s->repos.Layout(gtx, th);
    });
  }
  // The argument at index arg of the last call op, or "".
  std::string lastArg(const std::string& op, size_t arg) {
    std::string out;
    for (const auto& c : client->Calls())
      if (c.Op == op) out = c.Args.at(arg);
    return out;
  }

  std::unique_ptr<Screens> s;
};

TEST_F(RowClicksTest, AClickActsOnTheItemItsRowShowedOrNotAtAll) {
  using Job = api::PipelineJob;
  struct Case {
    std::string name;
    std::function<void()> show;                 // lays the list out, the first item in row 0
    std::function<toolkit::Clickable&()> row0;  // row 0's click state
    std::function<void()> replace;              // another item in row 0, as a reload lands it
    std::function<void()> handle;               // the next frame, which handles the click
    std::function<std::string()> opened;        // the item the click acted on, or ""
    std::string first;                          // the first item's ID
  };
  const std::vector<Case> cases = {
      {"repositories",
       [&] {
         s->repos.repos = {{"r1", "alpha", "", "u", false, "main", 0}};
         reposFrame();
       },
       [&]() -> toolkit::Clickable& { return s->repos.clicks.At(0); },
       [&] {
         s->repos.repos = {{"r9", "other", "", "u", false, "main", 0}};
       },
       [&] { reposFrame(); }, [&] { return s->clickedRepo; }, "r1"},
      {"pipelines",
       [&] {
         s->pipelines.pipes = {{"pl-1", "r1", "server", "main", "running", "", "", "push"}};
         frameOf(s->pipelines);
       },
       [&]() -> toolkit::Clickable& { return s->pipelines.clicks.At(0); },
       [&] {
         s->pipelines.pipes = {{"pl-9", "r1", "server", "dev", "failed", "", "", "push"}};
       },
       [&] {
         frameOf(s->pipelines);
         toolkit::WaitAndApply();
       },
       [&] { return lastArg("GetPipeline", 0); }, "pl-1"},
      {"pipeline jobs",
       [&] {
         s->pipelines.showDetail = true;
         s->pipelines.detail = api::PipelineDetail{};
         s->pipelines.detail->ID = "pl-1";
         s->pipelines.detail->Jobs = {Job{"j-1", "build", "passed"}};
         frameOf(s->pipelines);
       },
       [&]() -> toolkit::Clickable& { return s->pipelines.jobClicks.At(0); },
       [&] {
         s->pipelines.detail->Jobs = {Job{"j-9", "deploy", "pending"}};
       },
       [&] {
         frameOf(s->pipelines);
         toolkit::WaitAndApply();
       },
       [&] { return lastArg("StreamJobLogs", 1); }, "j-1"},
      {"pull requests",
       [&] {
         client->PRs = {{"pr-1", 7, "Cluster view", "", "open", "feature", "main", "u2"}};
         s->detail.Load("r1");
         frameOf(s->detail);
         toolkit::WaitAndApply();
         s->detail.SetTab(page::TabPRs);
         frameOf(s->detail);
         toolkit::WaitAndApply();
         frameOf(s->detail);
       },
       [&]() -> toolkit::Clickable& { return s->detail.prMergeBtns.At(0); },
       [&] {
         s->detail.prs = {{"pr-9", 9, "Other", "", "open", "other", "main", "u2"}};
       },
       [&] {
         frameOf(s->detail);
         toolkit::WaitAndApply();
       },
       [&] { return lastArg("MergePR", 1); }, "pr-1"},
  };
  client->Repos = {{"r1", "alpha", "", "u", false, "main", 0}};
  client->Details["pl-1"] = {"pl-1", "r1", "server", "main", "", "", "running", "push", {}};
  client->Details["pl-9"] = {"pl-9", "r1", "server", "dev", "", "", "failed", "push", {}};
  for (const Case& c : cases) {
    for (const bool replaced : {false, true}) {
      SCOPED_TRACE(c.name + (replaced ? ", replaced" : ""));
      s = std::make_unique<Screens>();
      s->repos.Client = s->pipelines.Client = s->detail.Client = client;
      c.show();
      client->ClearCalls();
      c.row0().Click();
      if (replaced) c.replace();
      c.handle();
      EXPECT_EQ(c.opened(), replaced ? "" : c.first);
      toolkit::WaitAndApply();
    }
  }
}

}  // namespace
}  // namespace zelmora::ui::testing
