#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/home/dashboard_words.h"

namespace zelmora::ui::page {

// The home screen: figures over repositories, pipelines, tasks and runners,
// the latest pipelines, the first repositories, every runner and the
// server's version beside the client's. Nothing on it reacts to a click.
struct Dashboard : Loadable {
  std::string Version;
  // While set, a load asked for waits: the shell holds it until it knows
  // whether the first-run wizard comes first.
  bool Hold = false;

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // Sign-out: every figure and list goes, and a load still running lands
  // nowhere.
  void SignOut() override;
  void Leave() override;

  struct Figures {
    int Repos = 0, Pipelines = 0, Tasks = 0;
  };
  Figures Counts() const { return {repoCount, pipelineCount, taskCount}; }
  struct Runners {
    int Online = 0, Total = 0;
  };
  Runners RunnerCounts() const { return {runnerOnline, runnerCount}; }
  // The error line and what stands in each card without rows, as drawn.
  Notices DebugNotices() const override;

  // Starts the background load; its figures arrive step by step.
  void loadData();

  std::string serverVersion;
  int repoCount = 0;
  int pipelineCount = 0;
  int taskCount = 0;
  int runnerCount = 0;
  int runnerOnline = 0;
  int successPipes = 0;
  int failedPipes = 0;
  int openTasks = 0;
  int doneTasks = 0;
  std::vector<api::Pipeline> recentPipes;
  std::vector<api::Repo> repos;
  std::vector<api::Runner> runners;
  // Each part's failure in the last load; a part clears its own when it
  // comes back.
  dashboard_format::LoadFailures failures;

 private:
  Notice pipesNotice() const;
  Notice tasksNotice() const;
  Notice reposNotice() const;
  Notice runnersNotice() const;

  void layoutMetrics(const Theme& th);
  void layoutPipesAndTasks(Context& gtx, const Theme& th);
  void layoutReposAndRunners(Context& gtx, const Theme& th);
  void layoutVersionInfo(const Theme& th);
  template <class F>
  static void layoutCard(const Theme& th, std::string_view title, F&& body);
  static void layoutPipelineRow(Context& gtx, const Theme& th, const api::Pipeline& p);
  static void layoutRepoRow(Context& gtx, const Theme& th, const api::Repo& r);
  // The identifier is not shown.
  static void layoutRunnerRow(Context& gtx, const Theme& th, const std::string& id,
                              const std::string& name, const std::string& status);

 public:
  // A figure card: title, large value and sub-line in a colour, with a bar
  // of that colour down its left side; as wide as the region.
  static Rect metricCard(const Theme& th, std::string_view title, std::string_view value,
                         std::string_view sub, toolkit::Color c);
  // The shared pill with a weaker background.
  static Rect statusBadge(Context& gtx, const Theme& th, std::string_view text, toolkit::Color c);
  // A card's text when it has nothing to list.
  static Rect emptyHint(const Theme& th, std::string_view text);
  // The same place for a notice: the empty hint, or a failure in the danger
  // colour.
  static Rect emptyHint(const Theme& th, const Notice& n);
};

}  // namespace zelmora::ui::page
