/*
 * Serves the sign-in, onboarding, dashboard and cluster screens' client calls from public fields
 * that a test sets before or between frames. Each override hands answer() the call's name, its
 * arguments as strings and the reply it would give. The tests read these back through Calls() and
 * Ops(), and steer failures and held calls through the base class's SetFail, Hold and Release.
 */
#pragma once
// A stand-in client for the sign-in, onboarding, dashboard and cluster
// screens: answers from its fields.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class HomeClient : public StandInClient {
 public:
  // Answers.
  api::User User{"u-1", 1, "alice", "alice@example.com", {"admin"}};
  std::string Version = "v7.13.0";
  std::vector<api::Repo> Repos;
  std::vector<api::Runner> Runners;
  std::map<std::string, std::vector<api::Pipeline>> Pipes;  // by repository
  std::vector<api::Project> Projects;
  std::map<std::string, std::vector<api::Task>> Tasks;  // by project
  std::vector<api::Org> Orgs;
  api::ClusterGraph Graph;
  std::map<std::string, api::HealthMatrix> Matrices;  // by node

  // Sign-in and registration both reply with a fixed token and whatever User holds at call time. A
  // test that empties User therefore sees a sign-in with a blank user.
  util::Result<api::AuthResult> Login(const std::string& u, const std::string& p) override {
    return answer("Login", {u, p}, api::AuthResult{"tok", User});
  }
  util::Result<api::AuthResult> Register(const std::string& u, const std::string& m,
                                         const std::string& p) override {
    return answer("Register", {u, m, p}, api::AuthResult{"tok", User});
  }
  util::Result<std::vector<api::Org>> ListMyOrgs() override {
    return answer("ListMyOrgs", {}, Orgs);
  }
  // Created IDs are the name behind a fixed prefix, so CreateOrg("Acme") gives "org-Acme". The
  // onboarding tests check that the next step passes on exactly that ID.
  util::Result<api::Org> CreateOrg(const std::string& n, const std::string& d) override {
    return answer("CreateOrg", {n, d}, api::Org{"org-" + n, n, "", d, ""});
  }
  util::Result<api::Team> CreateTeam(const std::string& o, const std::string& n,
                                     const std::string& d) override {
    return answer("CreateTeam", {o, n, d}, api::Team{"team-" + n, o, n, "", d});
  }
  util::Result<api::Project> CreateProjectInTeam(const std::string& n, const std::string& d,
                                                 const std::string& t) override {
    // The team argument is recorded, but it does not shape the reply.
    return answer("CreateProjectInTeam", {n, d, t}, api::Project{"proj-" + n, n, ""});
  }
  util::Result<api::SystemStatus> GetSystemStatus() override {
    api::SystemStatus s;
    s.Version = Version;
    return answer("GetSystemStatus", {}, s);
  }
  util::Result<std::vector<api::Repo>> ListRepos() override {
    return answer("ListRepos", {}, Repos);
  }
  util::Result<std::vector<api::Runner>> ListRunners() override {
    return answer("ListRunners", {}, Runners);
  }
  // An unknown repository gives an empty list rather than a failure. The limit is recorded as its
  // decimal text, so 20 becomes "20".
  util::Result<std::vector<api::Pipeline>> ListPipelines(const std::string& r,
                                                         int64_t limit) override {
    auto it = Pipes.find(r);
    return answer("ListPipelines", {r, std::to_string(limit)},
                  it == Pipes.end() ? std::vector<api::Pipeline>{} : it->second);
  }
  util::Result<std::vector<api::Project>> ListProjects() override {
    return answer("ListProjects", {}, Projects);
  }
  util::Result<std::vector<api::Task>> ListTasks(const std::string& p) override {
    auto it = Tasks.find(p);
    return answer("ListTasks", {p}, it == Tasks.end() ? std::vector<api::Task>{} : it->second);
  }
  util::Result<api::ClusterGraph> GetClusterGraph() override {
    return answer("GetClusterGraph", {}, Graph);
  }
  // A node without an entry answers a default-constructed HealthMatrix.
  util::Result<api::HealthMatrix> GetHealthMatrix(const std::string& n) override {
    auto it = Matrices.find(n);
    return answer("GetHealthMatrix", {n}, it == Matrices.end() ? api::HealthMatrix{} : it->second);
  }
};

}  // namespace zelmora::ui::testing
