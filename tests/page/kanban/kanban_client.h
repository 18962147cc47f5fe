/*
 * Serves the kanban board's project and task listings from public fields, and answers every task
 * change with an error only. Listings copy the field under the base class's mutex before
 * answering, and SetTasks writes under the same lock. A test can therefore replace a project's
 * tasks while a load is running.
 */
#pragma once
// A stand-in client for the kanban board: projects and their tasks from its
// fields, every task call recorded with its arguments.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class KanbanClient : public StandInClient {
 public:
  std::vector<api::Project> Projects;
  std::map<std::string, std::vector<api::Task>> Tasks;  // by project

  util::Result<std::vector<api::Project>> ListProjects() override {
    std::vector<api::Project> p;
    {
      std::lock_guard l(mu);
      p = Projects;
    }
    return answer("ListProjects", {}, p);
  }
  util::Result<std::vector<api::Task>> ListTasks(const std::string& project) override {
    std::vector<api::Task> t;
    {
      std::lock_guard l(mu);
      // A project with no entry lists no tasks rather than failing.
      if (auto it = Tasks.find(project); it != Tasks.end()) t = it->second;
    }
    return answer("ListTasks", {project}, t);
  }
  util::Error CreateTaskFull(const std::string& p, const std::string& title,
                             const std::string& desc, const std::string& prompt,
                             const std::string& qa, const std::string& qaType,
                             const std::string& docs) override {
    // The reply value 0 is never read; only the error part is returned to the screen.
    return answer("CreateTaskFull", {p, title, desc, prompt, qa, qaType, docs}, 0).Err;
  }
  util::Error UpdateTaskFull(const std::string& id, const std::string& title,
                             const std::string& desc, const std::string& prompt,
                             const std::string& qa, const std::string& qaType,
                             const std::string& docs) override {
    return answer("UpdateTaskFull", {id, title, desc, prompt, qa, qaType, docs}, 0).Err;
  }
  util::Error MoveTask(const std::string& id, const std::string& status) override {
    return answer("MoveTask", {id, status}, 0).Err;
  }
  util::Error DeleteTask(const std::string& id) override {
    return answer("DeleteTask", {id}, 0).Err;
  }

  void SetTasks(const std::string& project, std::vector<api::Task> t) {
    std::lock_guard l(mu);
    // This replaces the project's whole list, adding an entry for a project not seen before.
    Tasks[project] = std::move(t);
  }
};

}  // namespace zelmora::ui::testing
