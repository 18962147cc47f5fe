#pragma once
// A stand-in for the screens of the first wave (dashboard, repositories and
// their detail, CI/CD with its logs, cluster) whose every answer carries the
// name of the user it was made for, so that a test can tell one session's
// data from the next.
#include <string>
#include <vector>

#include "tests/page/code/code_client.h"

namespace zelmora::ui::testing {

class SessionClient : public ScmClient {
 public:
  // Answers for that user from now on; call while no task runs.
  void ServeFor(const std::string& who) {
    Repos = {{"r-" + who, who + "-repo", "", who, false, "main", 1, 0}};
    Trees["r-" + who] = {{who + "-file", "blob", 1, who + "-file"}};
    Pipes = {{"pl-" + who, "r-" + who, who + "-repo", "main", "running", "", "", "push"}};
    Runners = {{"rn-" + who, who + "-runner", "idle"}};
    api::PipelineDetail d;
    d.ID = "pl-" + who;
    d.RepoName = who + "-repo";
    d.Status = "running";
    d.Jobs = {{"j-" + who, who + "-job", "running"}};
    Details = {{d.ID, d}};
    Chunks = {who + "-log-1\n", who + "-log-2\n"};
    api::ClusterNode n;
    n.ID = "n-" + who;
    n.Name = who + "-node";
    graph.Nodes = {n};
    matrix.NodeID = n.ID;
    matrix.Method = who + "-method";
    version = who + "-version";
  }

  util::Result<api::SystemStatus> GetSystemStatus() override {
    api::SystemStatus s;
    s.Version = version;
    return answer("GetSystemStatus", {}, s);
  }
  util::Result<std::vector<api::Project>> ListProjects() override {
    return answer("ListProjects", {}, std::vector<api::Project>{{"p-1", "p", ""}});
  }
  util::Result<std::vector<api::Task>> ListTasks(const std::string& p) override {
    api::Task t;
    t.ID = "t-1";
    t.Status = "done";
    return answer("ListTasks", {p}, std::vector<api::Task>{t});
  }
  util::Result<api::ClusterGraph> GetClusterGraph() override {
    return answer("GetClusterGraph", {}, graph);
  }
  util::Result<api::HealthMatrix> GetHealthMatrix(const std::string& n) override {
    return answer("GetHealthMatrix", {n}, matrix);
  }
  util::Result<std::vector<api::Org>> ListMyOrgs() override {
    return answer("ListMyOrgs", {}, std::vector<api::Org>{api::Org{}});
  }
  void Logout(const std::string& t) override { enter("Logout", {t}); }

 private:
  api::ClusterGraph graph;
  api::HealthMatrix matrix;
  std::string version;
};

}  // namespace zelmora::ui::testing
