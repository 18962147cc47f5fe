// Repository and CI/CD calls.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// Every call in this file follows one pattern. A request message is filled in, and Unary sends it
// through the stub that the member pointer picks from the connection. The reply is then converted
// to view records inside the lambda handed to Reply. The lambda captures rep by reference, so it
// must run before this function returns.
util::Result<std::vector<Repo>> Client::ListRepos() {
  pb::ListReposRequest req;
  pb::RepoList rep;
  auto err = Unary(conn, &Conn::git, &GitStub::ListRepos, signedCall(), req, &rep);
  return Reply<std::vector<Repo>>(err, [&] { return listFrom<Repo>(rep.repos(), repoFromProto); });
}

util::Result<Repo> Client::GetRepo(const std::string& repoID) {
  pb::RepoRequest req;
  req.set_repo_id(repoID);
  pb::Repo rep;
  auto err = Unary(conn, &Conn::git, &GitStub::GetRepo, signedCall(), req, &rep);
  return Reply<Repo>(err, [&] { return repoFromProto(rep); });
}

// The created repo comes back as the server stored it, so its ID and any values the server fills
// in are the server's.
util::Result<Repo> Client::CreateRepo(const std::string& name, const std::string& desc,
                                      bool isPrivate) {
  pb::CreateRepoRequest req;
  req.set_name(name);
  req.set_description(desc);
  req.set_is_private(isPrivate);
  pb::Repo rep;
  auto err = Unary(conn, &Conn::git, &GitStub::CreateRepo, signedCall(), req, &rep);
  return Reply<Repo>(err, [&] { return repoFromProto(rep); });
}

// Only the call's error reaches the caller, because the Empty reply carries nothing.
util::Error Client::DeleteRepo(const std::string& repoID) {
  pb::RepoRequest req;
  req.set_repo_id(repoID);
  pb::Empty rep;
  return Unary(conn, &Conn::git, &GitStub::DeleteRepo, signedCall(), req, &rep);
}

// Ref and path are sent unchanged, with no default branch filled in here, so an empty ref is left
// to the server. Each entry's Type tells directories from files.
util::Result<std::vector<TreeEntry>> Client::GetTree(const std::string& repoID,
                                                     const std::string& ref,
                                                     const std::string& path) {
  pb::TreeRequest req;
  req.set_repo_id(repoID);
  req.set_ref(ref);
  req.set_path(path);
  pb::TreeResponse rep;
  auto err = Unary(conn, &Conn::git, &GitStub::GetTree, signedCall(), req, &rep);
  return Reply<std::vector<TreeEntry>>(
      err, [&] { return listFrom<TreeEntry>(rep.entries(), treeEntryFromProto); });
}

util::Result<FileContent> Client::GetFileContent(const std::string& repoID, const std::string& ref,
                                                 const std::string& path) {
  pb::FileRequest req;
  req.set_repo_id(repoID);
  req.set_ref(ref);
  req.set_path(path);
  pb::FileResponse rep;
  auto err = Unary(conn, &Conn::git, &GitStub::GetFileContent, signedCall(), req, &rep);
  // No decoding happens here. Binary is the server's own flag, so a screen must check it before
  // treating Content as text.
  return Reply<FileContent>(err, [&] { return FileContent{rep.content(), rep.binary()}; });
}

util::Result<std::vector<std::string>> Client::ListBranches(const std::string& repoID) {
  pb::RepoRequest req;
  req.set_repo_id(repoID);
  pb::BranchList rep;
  auto err = Unary(conn, &Conn::git, &GitStub::ListBranches, signedCall(), req, &rep);
  return Reply<std::vector<std::string>>(err, [&] { return stringsFrom(rep.branches()); });
}

util::Result<std::vector<Commit>> Client::ListCommits(const std::string& repoID,
                                                      const std::string& branch, int64_t limit) {
  pb::ListCommitsRequest req;
  req.set_repo_id(repoID);
  req.set_branch(branch);
  // The wire field is 32 bits wide, so limit is narrowed here and should stay within int32 range.
  req.set_limit(static_cast<int32_t>(limit));
  pb::CommitList rep;
  auto err = Unary(conn, &Conn::git, &GitStub::ListCommits, signedCall(), req, &rep);
  return Reply<std::vector<Commit>>(
      err, [&] { return listFrom<Commit>(rep.commits(), commitFromProto); });
}

util::Result<std::vector<PullRequest>> Client::ListPRs(const std::string& repoID,
                                                       const std::string& status) {
  pb::ListPRsRequest req;
  req.set_repo_id(repoID);
  req.set_status(status);
  pb::PRList rep;
  auto err = Unary(conn, &Conn::git, &GitStub::ListPRs, signedCall(), req, &rep);
  return Reply<std::vector<PullRequest>>(
      err, [&] { return listFrom<PullRequest>(rep.prs(), prFromProto); });
}

// The method string goes to the server as given. The returned record is the PR from the server's
// reply, converted by the same prFromProto as the ListPRs entries.
util::Result<PullRequest> Client::MergePR(const std::string& repoID, const std::string& prID,
                                          const std::string& method) {
  pb::MergePRRequest req;
  req.set_repo_id(repoID);
  req.set_pr_id(prID);
  req.set_method(method);
  pb::PullRequest rep;
  auto err = Unary(conn, &Conn::git, &GitStub::MergePR, signedCall(), req, &rep);
  return Reply<PullRequest>(err, [&] { return prFromProto(rep); });
}

util::Result<PullRequest> Client::ClosePR(const std::string& repoID, const std::string& prID) {
  pb::PRRequest req;
  req.set_repo_id(repoID);
  req.set_pr_id(prID);
  pb::PullRequest rep;
  auto err = Unary(conn, &Conn::git, &GitStub::ClosePR, signedCall(), req, &rep);
  return Reply<PullRequest>(err, [&] { return prFromProto(rep); });
}

// Pipeline calls go to the CICD stub, not the git one. limit is narrowed to 32 bits as in
// ListCommits.
util::Result<std::vector<Pipeline>> Client::ListPipelines(const std::string& repoID,
                                                          int64_t limit) {
  pb::ListPipelinesRequest req;
  req.set_repo_id(repoID);
  req.set_limit(static_cast<int32_t>(limit));
  pb::PipelineList rep;
  auto err = Unary(conn, &Conn::cicd, &CICDStub::ListPipelines, signedCall(), req, &rep);
  return Reply<std::vector<Pipeline>>(
      err, [&] { return listFrom<Pipeline>(rep.pipelines(), pipelineFromProto); });
}

// The reply has the same wire type as TriggerPipeline's, and both convert to the detailed record
// with jobs.
util::Result<PipelineDetail> Client::GetPipeline(const std::string& pipelineID) {
  pb::PipelineRequest req;
  req.set_id(pipelineID);
  pb::Pipeline rep;
  auto err = Unary(conn, &Conn::cicd, &CICDStub::GetPipeline, signedCall(), req, &rep);
  return Reply<PipelineDetail>(err, [&] { return pipelineDetailFromProto(rep); });
}

util::Result<PipelineDetail> Client::TriggerPipeline(const std::string& repoID,
                                                     const std::string& branch,
                                                     const std::string& commit,
                                                     const std::string& trigger) {
  pb::TriggerPipelineRequest req;
  req.set_repo_id(repoID);
  req.set_branch(branch);
  req.set_commit(commit);
  req.set_trigger(trigger);
  pb::Pipeline rep;
  auto err = Unary(conn, &Conn::cicd, &CICDStub::TriggerPipeline, signedCall(), req, &rep);
  return Reply<PipelineDetail>(err, [&] { return pipelineDetailFromProto(rep); });
}

// The server answers with the pipeline, but only the error is kept. A caller wanting the new
// status calls GetPipeline.
util::Error Client::CancelPipeline(const std::string& pipelineID) {
  pb::PipelineRequest req;
  req.set_id(pipelineID);
  pb::Pipeline rep;
  return Unary(conn, &Conn::cicd, &CICDStub::CancelPipeline, signedCall(), req, &rep);
}

util::Error Client::StreamJobLogs(const std::string& pipelineID, const std::string& jobID,
                                  const ChunkFunc& onChunk, std::shared_ptr<StreamStop> stop) {
  if (auto err = Usable(conn); !err.empty()) return err;
  grpc::ClientContext ctx;
  // The context lives in this stack frame, so anything holding a pointer to it must release it
  // before return.
  if (auto err = PrepareContext(*conn, ctx, signedCall()); !err.empty()) return err;
  pb::JobRequest req;
  req.set_pipeline_id(pipelineID);
  req.set_job_id(jobID);
  // Attached before the stream opens. If Stop already ran, Attach cancels the context at once, and
  // a later Stop cancels it mid-stream.
  if (stop) stop->Attach(&ctx);
  // A cut-off stream (the deadline, the server, the network) must not look like
  // a finished log: only the normal end reports no error.
  util::Error err = ReadStream<pb::LogChunk>(*conn, "/zelmora.v1.CICDService/StreamJobLogs", ctx,
                                             req, [&](const pb::LogChunk& chunk) {
                                               // Empty chunks are skipped and a null onChunk is
                                               // allowed, so a caller can drain a log without
                                               // reading it.
                                               if (!chunk.content().empty() && onChunk)
                                                 onChunk(chunk.content());
                                               return util::Error();
                                             });
  // Detach runs whatever the read returned, so that a Stop after return never reaches the
  // destroyed local context.
  if (stop) stop->Detach();
  return err;
}

}  // namespace zelmora::ui::api
