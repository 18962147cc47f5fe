// Project, task, notes and problem calls.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// The board lists at most this many tasks of a project.
static constexpr int32_t taskListLimit = 200;

// Project calls use Conn::project, task calls Conn::task, and notes and problems their own
// services. Every call is signed and follows the same steps of Unary and then Reply.
util::Result<std::vector<Project>> Client::ListProjects() {
  pb::Empty req;
  pb::ProjectList rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::ListProjects, signedCall(), req, &rep);
  return Reply<std::vector<Project>>(
      err, [&] { return listFrom<Project>(rep.projects(), projectFromProto); });
}

// The full detail record is returned, including the repos and the methodology from the project
// configuration.
util::Result<ProjectDetail> Client::GetProject(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::Project rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::GetProject, signedCall(), req, &rep);
  return Reply<ProjectDetail>(err, [&] { return projectDetailFromProto(rep); });
}

// Sets visibility and methodology but not team_id, and returns the full detail record.
util::Result<ProjectDetail> Client::CreateProject(const std::string& name, const std::string& desc,
                                                  bool isPublic, const std::string& methodology) {
  pb::CreateProjectRequest req;
  req.set_name(name);
  req.set_description(desc);
  req.set_is_public(isPublic);
  req.set_methodology(methodology);
  pb::Project rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::CreateProject, signedCall(), req, &rep);
  return Reply<ProjectDetail>(err, [&] { return projectDetailFromProto(rep); });
}

// Uses the same CreateProject call, but sets team_id and leaves is_public and methodology unset,
// so they go as false and empty. Only the short project record is returned.
util::Result<Project> Client::CreateProjectInTeam(const std::string& name, const std::string& desc,
                                                  const std::string& teamID) {
  pb::CreateProjectRequest req;
  req.set_name(name);
  req.set_description(desc);
  req.set_team_id(teamID);
  pb::Project rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::CreateProject, signedCall(), req, &rep);
  return Reply<Project>(err, [&] { return projectFromProto(rep); });
}

// Each member keeps both its role and the server's display form of that role.
util::Result<std::vector<ProjectMember>> Client::ListMembers(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::MemberList rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::ListMembers, signedCall(), req, &rep);
  return Reply<std::vector<ProjectMember>>(
      err, [&] { return listFrom<ProjectMember>(rep.members(), memberFromProto); });
}

util::Result<std::vector<ReleaseInfo>> Client::ListReleases(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::ReleaseList rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::ListReleases, signedCall(), req, &rep);
  return Reply<std::vector<ReleaseInfo>>(
      err, [&] { return listFrom<ReleaseInfo>(rep.releases(), releaseFromProto); });
}

// All six strings are sent as given; no field is checked or filled in here.
util::Result<ReleaseInfo> Client::CreateRelease(const std::string& projectID,
                                                const std::string& version,
                                                const std::string& title, const std::string& notes,
                                                const std::string& tag, const std::string& branch) {
  pb::CreateReleaseRequest req;
  req.set_project_id(projectID);
  req.set_version(version);
  req.set_title(title);
  req.set_notes(notes);
  req.set_tag(tag);
  req.set_branch(branch);
  pb::Release rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::CreateRelease, signedCall(), req, &rep);
  return Reply<ReleaseInfo>(err, [&] { return releaseFromProto(rep); });
}

// Returns only the pipeline id and status from the verification reply.
util::Result<ReleaseVerification> Client::VerifyRelease(const std::string& releaseID) {
  pb::ReleaseRequest req;
  req.set_id(releaseID);
  pb::ReleaseVerification rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::VerifyRelease, signedCall(), req, &rep);
  return Reply<ReleaseVerification>(err, [&] {
    return ReleaseVerification{rep.pipeline_id(), rep.status()};
  });
}

// The reply is a whole Release, but only its notes are returned.
util::Result<std::string> Client::GenerateReleaseNotes(const std::string& releaseID) {
  pb::ReleaseRequest req;
  req.set_id(releaseID);
  pb::Release rep;
  auto err =
      Unary(conn, &Conn::project, &ProjectStub::GenerateReleaseNotes, signedCall(), req, &rep);
  return Reply<std::string>(err, [&] { return rep.notes(); });
}

// The strategy number becomes a display label through branchStrategyStr.
util::Result<GitFlowInfo> Client::GetGitFlowConfig(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::GitFlowConfig rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::GetGitFlowConfig, signedCall(), req, &rep);
  return Reply<GitFlowInfo>(err, [&] { return gitFlowFromProto(rep); });
}

util::Result<std::vector<EnvironmentInfo>> Client::ListEnvironments(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::EnvironmentList rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::ListEnvironments, signedCall(), req, &rep);
  return Reply<std::vector<EnvironmentInfo>>(
      err, [&] { return listFrom<EnvironmentInfo>(rep.environments(), environmentFromProto); });
}

// Each gate's stage and check type become words through their tables.
util::Result<std::vector<QAGateInfo>> Client::ListQAGates(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::QAGateList rep;
  auto err = Unary(conn, &Conn::project, &ProjectStub::ListQAGates, signedCall(), req, &rep);
  return Reply<std::vector<QAGateInfo>>(
      err, [&] { return listFrom<QAGateInfo>(rep.gates(), qaGateFromProto); });
}

util::Result<std::vector<Task>> Client::ListTasks(const std::string& projectID) {
  pb::ListTasksRequest req;
  req.set_project_id(projectID);
  // Caps the reply at taskListLimit, so a project with more tasks shows only as many as the server
  // puts in the first 200.
  req.set_limit(taskListLimit);
  pb::TaskList rep;
  auto err = Unary(conn, &Conn::task, &TaskStub::ListTasks, signedCall(), req, &rep);
  return Reply<std::vector<Task>>(err, [&] { return listFrom<Task>(rep.tasks(), taskFromProto); });
}

util::Error Client::CreateTask(const std::string& projectID, const std::string& title,
                               const std::string& desc) {
  // Passes empty strings for the AI prompt, QA script path, QA type and docs path.
  return CreateTaskFull(projectID, title, desc, {}, {}, {}, {});
}

util::Error Client::CreateTaskFull(const std::string& projectID, const std::string& title,
                                   const std::string& desc, const std::string& aiPrompt,
                                   const std::string& qaScriptPath, const std::string& qaType,
                                   const std::string& docsPath) {
  pb::CreateTaskRequest req;
  req.set_project_id(projectID);
  req.set_title(title);
  req.set_description(desc);
  // Type and priority are fixed for every task made here. Priority 1 reads back as "medium"
  // through priorityStr.
  req.set_type("feature");
  req.set_priority(1);
  req.set_ai_prompt(aiPrompt);
  req.set_qa_script_path(qaScriptPath);
  req.set_qa_type(qaType);
  req.set_docs_path(docsPath);
  // The created task is parsed into rep but not returned; callers get only the error.
  pb::Task rep;
  return Unary(conn, &Conn::task, &TaskStub::CreateTask, signedCall(), req, &rep);
}

// All six values are sent as given, empty strings included. Type and priority are not part of the
// update.
util::Error Client::UpdateTaskFull(const std::string& taskID, const std::string& title,
                                   const std::string& desc, const std::string& aiPrompt,
                                   const std::string& qaScriptPath, const std::string& qaType,
                                   const std::string& docsPath) {
  pb::UpdateTaskRequest req;
  req.set_task_id(taskID);
  req.set_title(title);
  req.set_description(desc);
  req.set_ai_prompt(aiPrompt);
  req.set_qa_script_path(qaScriptPath);
  req.set_qa_type(qaType);
  req.set_docs_path(docsPath);
  pb::Task rep;
  return Unary(conn, &Conn::task, &TaskStub::UpdateTask, signedCall(), req, &rep);
}

// Status is a free string passed through with no check here.
util::Error Client::MoveTask(const std::string& taskID, const std::string& status) {
  pb::MoveTaskRequest req;
  req.set_task_id(taskID);
  req.set_status(status);
  pb::Task rep;
  return Unary(conn, &Conn::task, &TaskStub::MoveTask, signedCall(), req, &rep);
}

// The reply is empty, so only the call's error is returned.
util::Error Client::DeleteTask(const std::string& taskID) {
  pb::TaskRequest req;
  req.set_task_id(taskID);
  pb::Empty rep;
  return Unary(conn, &Conn::task, &TaskStub::DeleteTask, signedCall(), req, &rep);
}

// Sends an empty request, so the notes are not tied to any project here.
util::Result<std::vector<Note>> Client::ListNotes() {
  pb::Empty req;
  pb::NoteList rep;
  auto err = Unary(conn, &Conn::notes, &NotesStub::ListNotes, signedCall(), req, &rep);
  return Reply<std::vector<Note>>(err, [&] { return listFrom<Note>(rep.notes(), noteFromProto); });
}

// Each problem keeps only id, title, status and root cause.
util::Result<std::vector<Problem>> Client::ListProblems() {
  pb::ProblemProjectRef req;  // no project: every problem
  pb::ProblemList rep;
  auto err = Unary(conn, &Conn::problem, &ProblemStub::ListProblems, signedCall(), req, &rep);
  return Reply<std::vector<Problem>>(
      err, [&] { return listFrom<Problem>(rep.problems(), problemFromProto); });
}

}  // namespace zelmora::ui::api
