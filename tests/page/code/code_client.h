/*
 * Acts as the client for the repository and CI/CD screens' tests. Each override passes its name
 * and arguments to answer, enter or wait from StandInClient, and its value comes from the public
 * fields a test fills in beforehand. Lookups by ID fall back to an empty list or a failure when
 * nothing matches. The log stream sends its chunks in order and calls wait after the first one, so
 * a test that holds StreamJobLogs can act while a stream is half sent. LastStop exposes the stop
 * handle the screen passed in, read and written under mu.
 */
#pragma once
// A stand-in client for the repository and CI/CD screens: answers from its
// fields; a held log stream waits after its first chunk.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class ScmClient : public StandInClient {
 public:
  // Answers.
  std::vector<api::Repo> Repos;
  // Keyed by repository ID. GetTree answers an unknown ID with an empty list, and the ref and path
  // it is asked for never change what comes back.
  std::map<std::string, std::vector<api::TreeEntry>> Trees;  // by repository
  std::vector<std::string> Branches{"main", "develop"};
  std::vector<api::Commit> Commits;
  std::vector<api::PullRequest> PRs;
  std::vector<api::Pipeline> Pipes;
  std::vector<api::Runner> Runners;
  // Keyed by pipeline ID. An ID missing here makes GetPipeline fail with the NotFound code.
  std::map<std::string, api::PipelineDetail> Details;
  // Every StreamJobLogs call sends all of these, whatever pipeline and job it was asked for.
  std::vector<std::string> Chunks;  // of every log stream
  std::string StreamErr;            // how every log stream ends

  util::Result<std::vector<api::Repo>> ListRepos() override {
    return answer("ListRepos", {}, Repos);
  }
  util::Result<api::Repo> GetRepo(const std::string& id) override {
    api::Repo found;
    // When IDs repeat, the last matching repository wins. A repository stored with an empty ID can
    // never be found, because an empty found.ID is what signals no match.
    for (const auto& r : Repos)
      if (r.ID == id) found = r;
    // This failure carries only text. Unlike GetPipeline's failure, it sets no error code.
    return answer("GetRepo", {id},
                  found.ID.empty() ? util::Result<api::Repo>::Failure("rpc error: not found")
                                   : util::Result<api::Repo>::Success(found));
  }
  util::Error DeleteRepo(const std::string& id) override {
    // The 0 only fills answer's value slot; the caller gets back just the error part of the
    // result.
    return answer("DeleteRepo", {id}, 0).Err;
  }
  util::Result<std::vector<api::TreeEntry>> GetTree(const std::string& id, const std::string& ref,
                                                    const std::string& path) override {
    auto it = Trees.find(id);
    return answer("GetTree", {id, ref, path},
                  it == Trees.end() ? std::vector<api::TreeEntry>{} : it->second);
  }
  util::Result<std::vector<std::string>> ListBranches(const std::string& id) override {
    return answer("ListBranches", {id}, Branches);
  }
  util::Result<std::vector<api::Commit>> ListCommits(const std::string& id, const std::string& b,
                                                     int64_t limit) override {
    return answer("ListCommits", {id, b, std::to_string(limit)}, Commits);
  }
  util::Result<std::vector<api::PullRequest>> ListPRs(const std::string& id,
                                                      const std::string& status) override {
    return answer("ListPRs", {id, status}, PRs);
  }
  util::Result<api::PullRequest> MergePR(const std::string& id, const std::string& pr,
                                         const std::string& method) override {
    // Success returns an empty pull request, so a message such as "PR #7 merged" in the tests
    // cannot come from this value.
    return answer("MergePR", {id, pr, method}, api::PullRequest{});
  }
  util::Result<api::PullRequest> ClosePR(const std::string& id, const std::string& pr) override {
    return answer("ClosePR", {id, pr}, api::PullRequest{});
  }
  util::Result<std::vector<api::Pipeline>> ListPipelines(const std::string& repo,
                                                         int64_t limit) override {
    return answer("ListPipelines", {repo, std::to_string(limit)}, Pipes);
  }
  util::Result<std::vector<api::Runner>> ListRunners() override {
    return answer("ListRunners", {}, Runners);
  }
  util::Result<api::PipelineDetail> GetPipeline(const std::string& id) override {
    auto it = Details.find(id);
    // An unknown pipeline still goes through answer, so it is recorded like any other call, and
    // its failure carries the NotFound code.
    if (it == Details.end())
      return answer("GetPipeline", {id},
                    util::Result<api::PipelineDetail>::Failure(
                        util::Error("rpc error: code = NotFound", util::ErrorCode::NotFound)));
    return answer("GetPipeline", {id}, it->second);
  }
  util::Error CancelPipeline(const std::string& id) override {
    return answer("CancelPipeline", {id}, 0).Err;
  }
  util::Result<api::PipelineDetail> TriggerPipeline(const std::string& r, const std::string& b,
                                                    const std::string& c,
                                                    const std::string& t) override {
    return answer("TriggerPipeline", {r, b, c, t}, api::PipelineDetail{});
  }
  util::Error StreamJobLogs(const std::string& p, const std::string& j,
                            const api::ChunkFunc& onChunk,
                            std::shared_ptr<api::StreamStop> stop) override {
    {
      // LastStop may be called from another thread while this stream runs, so the handle is stored
      // under the same lock it is read with.
      std::lock_guard l(mu);
      lastStop = stop;
    }
    const Keys keys = enter("StreamJobLogs", {p, j});
    for (size_t i = 0; i < Chunks.size(); ++i) {
      onChunk(Chunks[i]);
      // Pausing only after the first chunk lets a held test see a stream that has started writing
      // but not finished. With two chunks, "$ make\n" arrives, then the stream waits before
      // "ok\n".
      if (i == 0) wait(keys);
    }
    // With no chunks the stream still pauses once, so holding it works the same way for an empty
    // log.
    if (Chunks.empty()) wait(keys);
    // Returned only after every chunk has been sent, so whatever the screen writes for the
    // stream's end follows the whole log.
    return StreamErr;
  }
  // The stop the screen handed to the last log stream.
  std::shared_ptr<api::StreamStop> LastStop() {
    std::lock_guard l(mu);
    return lastStop;
  }

 private:
  // Overwritten by each StreamJobLogs call, so only the most recent stream's stop is kept; it is
  // empty until the first stream.
  std::shared_ptr<api::StreamStop> lastStop;
};

}  // namespace zelmora::ui::testing
