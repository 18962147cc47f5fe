// Code hosting and CI/CD services.
#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

class Git final : public pb::GitService::Service {
 public:
  // Git keeps only a reference to Core, so the Core must outlive this service. Every handler
  // passes its full method path and a lambda over the shared Store to Unary, and returns whatever
  // status Unary hands back.
  explicit Git(Core& c) : core(c) {}

  grpc::Status CreateRepo(grpc::ServerContext* ctx, const pb::CreateRepoRequest* req,
                          pb::Repo* rep) override {
    // CreateRepo checks in a fixed order. An empty name is rejected first, then a duplicate name,
    // and only then does it assign an id. The owner is whoever core.Caller reports for this call.
    return Unary(core, ctx, "/zelmora.v1.GitService/CreateRepo", req, rep, [&](Store& s) {
      if (req->name().empty()) return Invalid("repository name is required");
      // Names are made unique by a linear, case-sensitive scan. A second repo named "api" gets
      // ALREADY_EXISTS, while "Api" would still be accepted.
      for (const auto& r : s.Repos)
        if (r.name() == req->name())
          return grpc::Status(grpc::StatusCode::ALREADY_EXISTS, "repository already exists");
      pb::Repo r;
      r.set_id(s.NewID("repo"));
      r.set_name(req->name());
      r.set_description(req->description());
      r.set_is_private(req->is_private());
      r.set_owner_id(core.Caller(ctx));
      // The default branch and the seeded branch list below must agree. ListBranches on a new repo
      // returns exactly one entry, "main", and TriggerPipeline falls back to this default branch.
      r.set_default_branch("main");
      SetTime(r.mutable_created_at(), NowSeconds());
      // The Store and the reply each get their own copy of the local r.
      s.Repos.push_back(r);
      s.Branches[r.id()] = {"main"};
      *rep = r;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetRepo(grpc::ServerContext* ctx, const pb::RepoRequest* req,
                       pb::Repo* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/GetRepo", req, rep, [&](Store& s) {
      // FindByID returns a pointer into s.Repos, or null when no repo has that id. Null becomes
      // NOT_FOUND.
      const pb::Repo* r = FindByID(s.Repos, req->repo_id());
      if (!r) return NotFound("repository");
      *rep = *r;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListRepos(grpc::ServerContext* ctx, const pb::ListReposRequest* req,
                         pb::RepoList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/ListRepos", req, rep, [&](Store& s) {
      // ListRepos applies no filter and returns every repository in Store order.
      for (const auto& r : s.Repos) *rep->add_repos() = r;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteRepo(grpc::ServerContext* ctx, const pb::RepoRequest* req,
                          pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/DeleteRepo", req, rep, [&](Store& s) {
      // If the repo id is unknown, nothing else is touched. Otherwise the branch, commit and
      // pull-request entries kept under the same repo id are dropped, so later lookups for that id
      // find nothing.
      if (!EraseByID(s.Repos, req->repo_id())) return NotFound("repository");
      s.Branches.erase(req->repo_id());
      s.Commits.erase(req->repo_id());
      s.PRs.erase(req->repo_id());
      return grpc::Status::OK;
    });
  }

  grpc::Status ListBranches(grpc::ServerContext* ctx, const pb::RepoRequest* req,
                            pb::BranchList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/ListBranches", req, rep, [&](Store& s) {
      // Checking that the repo exists first means an unknown id gets NOT_FOUND rather than an
      // empty branch list.
      if (!FindByID(s.Repos, req->repo_id())) return NotFound("repository");
      for (const auto& b : s.Branches[req->repo_id()]) rep->add_branches(b);
      return grpc::Status::OK;
    });
  }

  grpc::Status ListCommits(grpc::ServerContext* ctx, const pb::ListCommitsRequest* req,
                           pb::CommitList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/ListCommits", req, rep, [&](Store& s) {
      // ListCommits makes the same existence check. The request's limit is passed through
      // unchanged to CopyLimited.
      if (!FindByID(s.Repos, req->repo_id())) return NotFound("repository");
      CopyLimited(s.Commits[req->repo_id()], req->limit(), rep->mutable_commits());
      return grpc::Status::OK;
    });
  }

  grpc::Status GetTree(grpc::ServerContext* ctx, const pb::TreeRequest* req,
                       pb::TreeResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/GetTree", req, rep, [&](Store& s) {
      // Trees are looked up by the pair of repo id and path, with no separate repo check. An
      // unknown repo and an unknown path both produce the same "path ..." NOT_FOUND.
      auto it = s.Trees.find(TreeKey(req->repo_id(), req->path()));
      if (it == s.Trees.end()) return NotFound("path " + req->path());
      for (const auto& e : it->second) *rep->add_entries() = e;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetFileContent(grpc::ServerContext* ctx, const pb::FileRequest* req,
                              pb::FileResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/GetFileContent", req, rep, [&](Store& s) {
      // GetFileContent uses the same key as GetTree. The stored FileResponse is copied whole into
      // the reply.
      auto it = s.Files.find(TreeKey(req->repo_id(), req->path()));
      if (it == s.Files.end()) return NotFound("file " + req->path());
      *rep = it->second;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListPRs(grpc::ServerContext* ctx, const pb::ListPRsRequest* req,
                       pb::PRList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/ListPRs", req, rep, [&](Store& s) {
      // An empty status or "all" returns every pull request of the repo; any other value must
      // match exactly, so "open" returns only open ones. An unknown repo id yields an empty list,
      // not an error.
      for (const auto& p : s.PRs[req->repo_id()])
        if (req->status().empty() || req->status() == "all" || req->status() == p.status())
          *rep->add_prs() = p;
      return grpc::Status::OK;
    });
  }

  grpc::Status MergePR(grpc::ServerContext* ctx, const pb::MergePRRequest* req,
                       pb::PullRequest* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/MergePR", req, rep, [&](Store& s) {
      // MergePR and ClosePR share setStatus. The only difference between them is the target status
      // string.
      return setStatus(s, req->repo_id(), req->pr_id(), "merged", rep);
    });
  }

  grpc::Status ClosePR(grpc::ServerContext* ctx, const pb::PRRequest* req,
                       pb::PullRequest* rep) override {
    return Unary(core, ctx, "/zelmora.v1.GitService/ClosePR", req, rep, [&](Store& s) {
      return setStatus(s, req->repo_id(), req->pr_id(), "closed", rep);
    });
  }

 private:
  // setStatus allows only open → merged or open → closed. Closing a PR that is already "merged"
  // returns FAILED_PRECONDITION with "pull request is merged". The PR is changed in place through
  // the pointer into the Store, then copied into the reply.
  static grpc::Status setStatus(Store& s, const std::string& repo, const std::string& pr,
                                const std::string& status, pb::PullRequest* rep) {
    pb::PullRequest* p = FindByID(s.PRs[repo], pr);
    if (!p) return NotFound("pull request");
    if (p->status() != "open")
      return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "pull request is " + p->status());
    p->set_status(status);
    *rep = *p;
    return grpc::Status::OK;
  }

  Core& core;
};

// TriggerPipeline creates pipelines and seeds per-job logs in the Store. StreamJobLogs reads those
// logs back by job id, and CancelPipeline only rewrites statuses.
class CICD final : public pb::CICDService::Service {
 public:
  explicit CICD(Core& c) : core(c) {}

  grpc::Status TriggerPipeline(grpc::ServerContext* ctx, const pb::TriggerPipelineRequest* req,
                               pb::Pipeline* rep) override {
    return Unary(core, ctx, "/zelmora.v1.CICDService/TriggerPipeline", req, rep, [&](Store& s) {
      // repo_id is tried first as an id. If that fails, it is tried as a name; with no break in
      // the loop, the last repo with that name wins.
      const pb::Repo* r = FindByID(s.Repos, req->repo_id());
      if (!r) {
        for (const auto& x : s.Repos)
          if (x.name() == req->repo_id()) r = &x;
      }
      if (!r) return NotFound("repository " + req->repo_id());
      pb::Pipeline p;
      p.set_id(s.NewID("pl"));
      p.set_repo_id(r->id());
      p.set_repo_name(r->name());
      // An empty branch falls back to the repo's default branch, which is "main" for repos made by
      // CreateRepo. The commit value below is stored exactly as given.
      p.set_branch(req->branch().empty() ? r->default_branch() : req->branch());
      p.set_commit_sha(req->commit());
      p.set_status("pending");
      p.set_trigger(req->trigger());
      SetTime(p.mutable_created_at(), NowSeconds());
      // Every pipeline gets the same two jobs, "build" then "test". Each job has its own id and a
      // single seeded log line, such as "Waiting for a runner for build...\n".
      for (const char* name : {"build", "test"}) {
        auto* j = p.add_jobs();
        j->set_id(s.NewID("job"));
        j->set_name(name);
        j->set_status("pending");
        // Logs are keyed by job id alone, so StreamJobLogs can find a job without knowing its
        // pipeline.
        s.JobLogs[j->id()] = {std::string("Waiting for a runner for ") + name + "...\n"};
      }
      // Inserting at the front keeps Pipelines newest-first. ListPipelines relies on this order
      // when it applies a limit.
      s.Pipelines.insert(s.Pipelines.begin(), p);
      *rep = p;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetPipeline(grpc::ServerContext* ctx, const pb::PipelineRequest* req,
                           pb::Pipeline* rep) override {
    return Unary(core, ctx, "/zelmora.v1.CICDService/GetPipeline", req, rep, [&](Store& s) {
      const pb::Pipeline* p = FindByID(s.Pipelines, req->id());
      if (!p) return NotFound("pipeline");
      *rep = *p;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListPipelines(grpc::ServerContext* ctx, const pb::ListPipelinesRequest* req,
                             pb::PipelineList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.CICDService/ListPipelines", req, rep, [&](Store& s) {
      // A positive limit is checked before the repo filter and counts only pipelines already
      // added. With limit 2 and a repo filter, the reply holds that repo's two newest pipelines. A
      // limit of 0 or less means no cap.
      for (const auto& p : s.Pipelines) {
        if (req->limit() > 0 && rep->pipelines_size() >= req->limit()) break;
        if (req->repo_id().empty() || p.repo_id() == req->repo_id()) *rep->add_pipelines() = p;
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status CancelPipeline(grpc::ServerContext* ctx, const pb::PipelineRequest* req,
                              pb::Pipeline* rep) override {
    return Unary(core, ctx, "/zelmora.v1.CICDService/CancelPipeline", req, rep, [&](Store& s) {
      pb::Pipeline* p = FindByID(s.Pipelines, req->id());
      if (!p) return NotFound("pipeline");
      // The pipeline is marked cancelled whatever its current status. Only jobs that are pending
      // or running change; a job with any other status keeps it.
      p->set_status("cancelled");
      for (auto& j : *p->mutable_jobs())
        if (j.status() == "pending" || j.status() == "running") j.set_status("cancelled");
      *rep = *p;
      return grpc::Status::OK;
    });
  }

  grpc::Status StreamJobLogs(grpc::ServerContext* ctx, const pb::JobRequest* req,
                             grpc::ServerWriter<pb::LogChunk>* w) override {
    // The lambda only fills the vector out. The chunks reach the client writer through Stream.
    return Stream(core, ctx, "/zelmora.v1.CICDService/StreamJobLogs", req, w,
                  [&](Store& s, std::vector<pb::LogChunk>& out) {
                    auto it = s.JobLogs.find(req->job_id());
                    if (it == s.JobLogs.end()) return NotFound("job");
                    // Steps are numbered from 1 in log order, so the single seeded line of a new
                    // job becomes step 1.
                    int step = 0;
                    for (const auto& text : it->second) {
                      pb::LogChunk c;
                      c.set_job_id(req->job_id());
                      c.set_step(++step);
                      c.set_content(text);
                      out.push_back(std::move(c));
                    }
                    return grpc::Status::OK;
                  });
  }

 private:
  Core& core;
};

}  // namespace

// These factories bind each concrete service to the given Core. The classes themselves stay hidden
// in the anonymous namespace.
std::unique_ptr<grpc::Service> NewGitService(Core& core) {
  return std::make_unique<Git>(core);
}
std::unique_ptr<grpc::Service> NewCICDService(Core& core) {
  return std::make_unique<CICD>(core);
}

}  // namespace zelmora::testserver
