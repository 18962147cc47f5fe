/*
 * Answers each project call from a map keyed by project ID and each repository call from a map
 * keyed by path. Every reply passes through the base class's answer() with the operation name and
 * its arguments as strings, which is what the tests read back as recorded calls and what Hold and
 * SetFail act on. Missing keys give empty lists, except GetProject and GetGitFlowConfig, which
 * answer NotFound. Successful creates append to the maps under the base class's mutex, so a later
 * list call returns the new entry.
 */
#pragma once
// A stand-in client for the project screens: answers from its fields, by
// project where the server would; records every call.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class ProjectClient : public StandInClient {
 public:
  std::vector<api::Project> Projects;
  std::map<std::string, api::ProjectDetail> Details;  // by project
  std::map<std::string, std::vector<api::Task>> Tasks;
  std::map<std::string, std::vector<api::ProjectMember>> Members;
  std::map<std::string, std::vector<api::ReleaseInfo>> Releases;
  std::map<std::string, api::GitFlowInfo> Flows;
  std::map<std::string, std::vector<api::EnvironmentInfo>> Environments;
  std::map<std::string, std::vector<api::QAGateInfo>> Gates;
  std::map<std::string, std::vector<api::Webhook>> Webhooks;
  std::map<std::string, std::vector<api::FeedbackEntry>> Feedback;
  std::map<std::string, std::vector<api::TreeEntry>> Trees;  // by path, in every repository
  std::map<std::string, std::string> Files;                  // by path
  // Returned for every VerifyRelease, whichever release is named.
  api::ReleaseVerification Verification{"pl-9", "queued"};
  std::string Notes = "## Notes\n- one\n";

  util::Result<std::vector<api::Project>> ListProjects() override {
    return answer("ListProjects", {}, Projects);
  }
  util::Result<api::ProjectDetail> GetProject(const std::string& id) override {
    auto it = Details.find(id);
    // An unknown project is still answered through answer(), so the failed call is recorded too.
    if (it == Details.end())
      return answer(
          "GetProject", {id},
          util::Result<api::ProjectDetail>::Failure(util::Error(
              "rpc error: code = NotFound desc = project not found", util::ErrorCode::NotFound)));
    return answer("GetProject", {id}, it->second);
  }
  util::Result<std::vector<api::Task>> ListTasks(const std::string& id) override {
    return answer("ListTasks", {id}, get(Tasks, id));
  }
  util::Result<std::vector<api::ProjectMember>> ListMembers(const std::string& id) override {
    return answer("ListMembers", {id}, get(Members, id));
  }
  util::Result<std::vector<api::ReleaseInfo>> ListReleases(const std::string& id) override {
    return answer("ListReleases", {id}, get(Releases, id));
  }
  util::Result<api::ReleaseInfo> CreateRelease(const std::string& id, const std::string& version,
                                               const std::string& title, const std::string& notes,
                                               const std::string& tag,
                                               const std::string& branch) override {
    // Echoes the arguments back as a draft with ID rel-new; only a successful reply is stored.
    auto r = answer("CreateRelease", {id, version, title, notes, tag, branch},
                    api::ReleaseInfo{"rel-new", version, title, notes, tag, "draft"});
    if (r.Ok()) {
      // The maps are written here from the worker thread that runs the call, while the test thread
      // may read them.
      std::lock_guard l(mu);
      Releases[id].push_back(r.Value);
    }
    return r;
  }
  util::Result<api::ReleaseVerification> VerifyRelease(const std::string& id) override {
    return answer("VerifyRelease", {id}, Verification);
  }
  util::Result<std::string> GenerateReleaseNotes(const std::string& id) override {
    return answer("GenerateReleaseNotes", {id}, Notes);
  }
  util::Result<api::GitFlowInfo> GetGitFlowConfig(const std::string& id) override {
    auto it = Flows.find(id);
    if (it == Flows.end())
      return answer("GetGitFlowConfig", {id},
                    util::Result<api::GitFlowInfo>::Failure(
                        util::Error("rpc error: code = NotFound", util::ErrorCode::NotFound)));
    return answer("GetGitFlowConfig", {id}, it->second);
  }
  util::Result<std::vector<api::EnvironmentInfo>> ListEnvironments(const std::string& id) override {
    return answer("ListEnvironments", {id}, get(Environments, id));
  }
  util::Result<std::vector<api::QAGateInfo>> ListQAGates(const std::string& id) override {
    return answer("ListQAGates", {id}, get(Gates, id));
  }
  util::Result<std::vector<api::Webhook>> ListWebhooks(const std::string& id) override {
    return answer("ListWebhooks", {id}, get(Webhooks, id));
  }
  util::Result<api::Webhook> CreateWebhook(const std::string& id, const std::string& name,
                                           const std::string& url, const std::string& type,
                                           const std::vector<std::string>& events) override {
    // Events follow the four fixed arguments, so an empty event list records exactly four
    // arguments.
    std::vector<std::string> args{id, name, url, type};
    args.insert(args.end(), events.begin(), events.end());
    auto r = answer("CreateWebhook", args,
                    api::Webhook{"wh-" + name, name, url, type, events, true, ""});
    if (r.Ok()) {
      std::lock_guard l(mu);
      Webhooks[id].push_back(r.Value);
    }
    return r;
  }
  util::Error DeleteWebhook(const std::string& id) override {
    // The value 0 carries nothing; only r.Err is returned.
    auto r = answer("DeleteWebhook", {id}, 0);
    if (r.Ok()) {
      std::lock_guard l(mu);
      // Removes the ID from every project's list, not only one project's.
      for (auto& [p, list] : Webhooks)
        std::erase_if(list, [&](const api::Webhook& w) { return w.ID == id; });
    }
    return r.Err;
  }
  util::Result<std::vector<api::FeedbackEntry>> ListFeedback(const std::string& id,
                                                             const std::string& status,
                                                             int64_t limit) override {
    std::vector<api::FeedbackEntry> out = get(Feedback, id);
    // The limit is applied before the reply, and a limit of 0 or less returns everything: for
    // example, 121 entries with limit 100 give 100.
    if (limit > 0 && static_cast<int64_t>(out.size()) > limit) out.resize(limit);
    return answer("ListFeedback", {id, status, std::to_string(limit)}, out);
  }
  util::Result<api::FeedbackEntry> SubmitFeedback(const std::string& id, const std::string& msg,
                                                  const std::string& source,
                                                  const std::string& type) override {
    auto r = answer("SubmitFeedback", {id, msg, source, type},
                    api::FeedbackEntry{"fb-new", id, source, "", msg, type, "new", "", ""});
    if (r.Ok()) {
      std::lock_guard l(mu);
      // New feedback goes to the front, so it stays inside any limit cut.
      Feedback[id].insert(Feedback[id].begin(), r.Value);
    }
    return r;
  }
  util::Result<std::vector<api::TreeEntry>> GetTree(const std::string& repo, const std::string& ref,
                                                    const std::string& path) override {
    // Ignores repo and ref and looks up by path alone; the root listing is under the empty path.
    return answer("GetTree", {repo, ref, path}, get(Trees, path));
  }
  util::Result<api::FileContent> GetFileContent(const std::string& repo, const std::string& ref,
                                                const std::string& path) override {
    return answer("GetFileContent", {repo, ref, path}, api::FileContent{get(Files, path), false});
  }
};

}  // namespace zelmora::ui::testing
