// Project, task, notes and problem services.
#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

// copyAll appends each element in order without clearing out first. Calling it twice on the same
// field duplicates every entry.
template <class T>
void copyAll(const std::vector<T>& in, google::protobuf::RepeatedPtrField<T>* out) {
  for (const auto& e : in) *out->Add() = e;
}

class Project final : public pb::ProjectService::Service {
 public:
  explicit Project(Core& c) : core(c) {}

  grpc::Status CreateProject(grpc::ServerContext* ctx, const pb::CreateProjectRequest* req,
                             pb::Project* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/CreateProject", req, rep, [&](Store& s) {
      // Only the name is required. Project names are not checked for uniqueness.
      if (req->name().empty()) return Invalid("project name is required");
      pb::Project p;
      p.set_id(s.NewID("proj"));
      p.set_name(req->name());
      p.set_description(req->description());
      // The slug replaces spaces with hyphens and lowercases all other bytes, so "Web App" becomes
      // "web-app".
      std::string slug;
      for (char ch : req->name())
        slug += (ch == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      p.set_slug(slug);
      p.set_is_public(req->is_public());
      p.set_created_by(core.Caller(ctx));
      p.set_team_id(req->team_id());
      SetTime(p.mutable_created_at(), NowSeconds());
      // Only a project created with a methodology gets a GitFlowConfig, filled with fixed branch
      // names and prefixes. For any other project, GetGitFlowConfig returns NOT_FOUND.
      if (!req->methodology().empty()) {
        p.mutable_config()->set_methodology(req->methodology());
        pb::GitFlowConfig g;
        g.set_project_id(p.id());
        g.set_production_branch("main");
        g.set_integration_branch("develop");
        g.set_feature_prefix("feature/");
        g.set_bugfix_prefix("bugfix/");
        g.set_release_prefix("release/");
        g.set_hotfix_prefix("hotfix/");
        // The config is keyed by p.id(), which must already be set above.
        s.GitFlow[p.id()] = g;
      }
      s.Projects.push_back(p);
      *rep = p;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetProject(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                          pb::Project* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/GetProject", req, rep, [&](Store& s) {
      const pb::Project* p = FindByID(s.Projects, req->project_id());
      if (!p) return NotFound("project");
      *rep = *p;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListProjects(grpc::ServerContext* ctx, const pb::Empty* req,
                            pb::ProjectList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/ListProjects", req, rep, [&](Store& s) {
      copyAll(s.Projects, rep->mutable_projects());
      return grpc::Status::OK;
    });
  }

  grpc::Status ListMembers(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                           pb::MemberList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/ListMembers", req, rep, [&](Store& s) {
      // ListMembers does no project check, so an unknown id returns an empty list.
      copyAll(s.Members[req->project_id()], rep->mutable_members());
      return grpc::Status::OK;
    });
  }

  grpc::Status CreateRelease(grpc::ServerContext* ctx, const pb::CreateReleaseRequest* req,
                             pb::Release* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/CreateRelease", req, rep, [&](Store& s) {
      // The project is checked before the version, so an unknown project with an empty version
      // gets NOT_FOUND.
      if (!FindByID(s.Projects, req->project_id())) return NotFound("project");
      if (req->version().empty()) return Invalid("version is required");
      pb::Release r;
      r.set_id(s.NewID("rel"));
      r.set_project_id(req->project_id());
      r.set_version(req->version());
      r.set_title(req->title());
      r.set_notes(req->notes());
      r.set_tag(req->tag());
      r.set_branch(req->branch());
      // Releases start as "draft". VerifyRelease later moves them to "verifying".
      r.set_status("draft");
      SetTime(r.mutable_created_at(), NowSeconds());
      // Releases are grouped per project id. CreateRelease appends to its project's list, and
      // ListReleases returns that list in creation order.
      s.Releases[req->project_id()].push_back(r);
      *rep = r;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListReleases(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                            pb::ReleaseList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/ListReleases", req, rep, [&](Store& s) {
      copyAll(s.Releases[req->project_id()], rep->mutable_releases());
      return grpc::Status::OK;
    });
  }

  grpc::Status VerifyRelease(grpc::ServerContext* ctx, const pb::ReleaseRequest* req,
                             pb::ReleaseVerification* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/VerifyRelease", req, rep, [&](Store& s) {
      // VerifyRelease finds the release across all projects and changes only its status. The reply
      // carries a freshly made "pl-verify" id and the status "running".
      pb::Release* r = findRelease(s, req->id());
      if (!r) return NotFound("release");
      r->set_status("verifying");
      rep->set_release_id(r->id());
      rep->set_pipeline_id(s.NewID("pl-verify"));
      rep->set_status("running");
      return grpc::Status::OK;
    });
  }

  grpc::Status GenerateReleaseNotes(grpc::ServerContext* ctx, const pb::ReleaseRequest* req,
                                    pb::Release* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/GenerateReleaseNotes", req, rep,
                 [&](Store& s) {
                   pb::Release* r = findRelease(s, req->id());
                   if (!r) return NotFound("release");
                   // The notes are overwritten, not appended to. Version "1.2.0" gives "##
                   // 1.2.0\n\n- Changes since the last release\n", and any earlier notes are lost.
                   r->set_notes("## " + r->version() + "\n\n- Changes since the last release\n");
                   *rep = *r;
                   return grpc::Status::OK;
                 });
  }

  grpc::Status GetGitFlowConfig(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                                pb::GitFlowConfig* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/GetGitFlowConfig", req, rep, [&](Store& s) {
      auto it = s.GitFlow.find(req->project_id());
      if (it == s.GitFlow.end()) return NotFound("gitflow configuration");
      *rep = it->second;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListEnvironments(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                                pb::EnvironmentList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/ListEnvironments", req, rep, [&](Store& s) {
      // Environments and QA gates are read per project id, with no existence check. An unknown id
      // gives an empty list.
      copyAll(s.Environments[req->project_id()], rep->mutable_environments());
      return grpc::Status::OK;
    });
  }

  grpc::Status ListQAGates(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                           pb::QAGateList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProjectService/ListQAGates", req, rep, [&](Store& s) {
      copyAll(s.QAGates[req->project_id()], rep->mutable_gates());
      return grpc::Status::OK;
    });
  }

 private:
  // findRelease searches every project's list in map order and returns the first release whose id
  // matches. The pointer aims into the Store and stays valid only until that project's vector
  // changes.
  static pb::Release* findRelease(Store& s, const std::string& id) {
    for (auto& [project, list] : s.Releases)
      if (pb::Release* r = FindByID(list, id)) return r;
    return nullptr;
  }

  Core& core;
};

class TaskSvc final : public pb::TaskService::Service {
 public:
  explicit TaskSvc(Core& c) : core(c) {}

  grpc::Status CreateTask(grpc::ServerContext* ctx, const pb::CreateTaskRequest* req,
                          pb::Task* rep) override {
    return Unary(core, ctx, "/zelmora.v1.TaskService/CreateTask", req, rep, [&](Store& s) {
      // The project is checked before the title, so an unknown project always gets NOT_FOUND.
      if (!FindByID(s.Projects, req->project_id())) return NotFound("project");
      if (req->title().empty()) return Invalid("title is required");
      // The task number is one more than the highest number already in that project. Tasks 1, 2
      // and 5 give 6, and a project with no tasks starts at 1. Deleting the highest task lets its
      // number be used again.
      int32_t number = 0;
      for (const auto& t : s.Tasks)
        if (t.project_id() == req->project_id()) number = std::max(number, t.number());
      pb::Task t;
      t.set_id(s.NewID("task"));
      t.set_project_id(req->project_id());
      t.set_number(number + 1);
      t.set_type(req->type());
      // New tasks start in "backlog". Only MoveTask changes status afterwards.
      t.set_status("backlog");
      t.set_title(req->title());
      t.set_description(req->description());
      t.set_ai_prompt(req->ai_prompt());
      t.set_priority(req->priority());
      t.set_qa_script_path(req->qa_script_path());
      t.set_qa_type(req->qa_type());
      t.set_docs_path(req->docs_path());
      t.set_created_by(core.Caller(ctx));
      SetTime(t.mutable_created_at(), NowSeconds());
      s.Tasks.push_back(t);
      *rep = t;
      return grpc::Status::OK;
    });
  }

  grpc::Status UpdateTask(grpc::ServerContext* ctx, const pb::UpdateTaskRequest* req,
                          pb::Task* rep) override {
    return Unary(core, ctx, "/zelmora.v1.TaskService/UpdateTask", req, rep, [&](Store& s) {
      pb::Task* t = FindByID(s.Tasks, req->task_id());
      if (!t) return NotFound("task");
      // Each of these fields is replaced with the request's value, so a field left out of the
      // request is cleared. Status, type and priority are not changed here.
      t->set_title(req->title());
      t->set_description(req->description());
      t->set_ai_prompt(req->ai_prompt());
      t->set_qa_script_path(req->qa_script_path());
      t->set_qa_type(req->qa_type());
      t->set_docs_path(req->docs_path());
      // updated_at is set only by UpdateTask; MoveTask leaves it alone.
      SetTime(t->mutable_updated_at(), NowSeconds());
      *rep = *t;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListTasks(grpc::ServerContext* ctx, const pb::ListTasksRequest* req,
                         pb::TaskList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.TaskService/ListTasks", req, rep, [&](Store& s) {
      for (const auto& t : s.Tasks) {
        // A positive limit counts only tasks already added, so it caps the number of matches
        // rather than the number of tasks scanned.
        if (req->limit() > 0 && rep->tasks_size() >= req->limit()) break;
        if (req->project_id().empty() || t.project_id() == req->project_id()) *rep->add_tasks() = t;
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status MoveTask(grpc::ServerContext* ctx, const pb::MoveTaskRequest* req,
                        pb::Task* rep) override {
    return Unary(core, ctx, "/zelmora.v1.TaskService/MoveTask", req, rep, [&](Store& s) {
      pb::Task* t = FindByID(s.Tasks, req->task_id());
      if (!t) return NotFound("task");
      // Any non-empty status is accepted; there is no list of allowed statuses.
      if (req->status().empty()) return Invalid("status is required");
      t->set_status(req->status());
      *rep = *t;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteTask(grpc::ServerContext* ctx, const pb::TaskRequest* req,
                          pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.TaskService/DeleteTask", req, rep, [&](Store& s) {
      // A miss returns NOT_FOUND; a hit removes the task from the Store.
      return EraseByID(s.Tasks, req->task_id()) ? grpc::Status::OK : NotFound("task");
    });
  }

 private:
  Core& core;
};

class Notes final : public pb::NotesService::Service {
 public:
  explicit Notes(Core& c) : core(c) {}

  grpc::Status ListNotes(grpc::ServerContext* ctx, const pb::Empty* req,
                         pb::NoteList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.NotesService/ListNotes", req, rep, [&](Store& s) {
      // ListNotes takes no filter and returns every note in Store order.
      copyAll(s.Notes, rep->mutable_notes());
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Problems final : public pb::ProblemService::Service {
 public:
  explicit Problems(Core& c) : core(c) {}

  grpc::Status ListProblems(grpc::ServerContext* ctx, const pb::ProblemProjectRef* req,
                            pb::ProblemList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ProblemService/ListProblems", req, rep, [&](Store& s) {
      // An empty project_id returns every problem; otherwise the project id must match exactly.
      for (const auto& p : s.Problems)
        if (req->project_id().empty() || p.project_id() == req->project_id())
          *rep->add_problems() = p;
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

}  // namespace

// Each factory returns a service bound to the given Core.
std::unique_ptr<grpc::Service> NewProjectService(Core& core) {
  return std::make_unique<Project>(core);
}
std::unique_ptr<grpc::Service> NewTaskService(Core& core) {
  return std::make_unique<TaskSvc>(core);
}
std::unique_ptr<grpc::Service> NewNotesService(Core& core) {
  return std::make_unique<Notes>(core);
}
std::unique_ptr<grpc::Service> NewProblemService(Core& core) {
  return std::make_unique<Problems>(core);
}

}  // namespace zelmora::testserver
