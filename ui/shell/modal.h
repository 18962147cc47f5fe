#pragma once
// The one modal dialog: a new repository, project or task, or a pipeline run.
#include <array>
#include <string>
#include <vector>

#include "ui/api/records.h"
#include "ui/page/common/ticket.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"
#include "ui/util/result.h"

namespace zelmora::ui {

// The identifier of the repository a pipeline run names, typed as its
// identifier or as its name, found in the server's list; a text that says
// what is wrong when it names none (or several by name).
util::Result<std::string> PipelineRepoID(const std::vector<api::Repo>& repos,
                                         const std::string& typed);

enum ModalType : int { ModalNone, ModalRepo, ModalProject, ModalTask, ModalPipeline };

struct Modal {
  ModalType Active = ModalNone;
  toolkit::Clickable cancelBtn;
  toolkit::Clickable submitBtn;
  toolkit::Editor repoName, repoDesc;
  toolkit::Editor projName, projDesc;
  int projMethodIdx = 0;
  std::array<toolkit::Clickable, 4> projMethodBtns;
  toolkit::Editor taskTitle, taskDesc;
  toolkit::Editor pipeRepo, pipeBranch;
  std::string err;
  bool loading = false;
  bool needsFocus = false;
  // Voided at each opening and at sign-out, so an outcome applies only to the
  // dialog that started it.
  page::Turn openings;
  float cardHeight = 0;  // last frame's, to centre the card

  Modal();
  void Open(ModalType t);
  void Close() { Active = ModalNone; }
  // Sign-out: closed, every field and message empty, and a submission still
  // running lands nowhere.
  void SignOut();
  bool CancelClicked(toolkit::Context&) { return cancelBtn.Clicked(); }
  // A click while a submission runs is consumed and answers no.
  bool SubmitClicked(toolkit::Context&);
  void SetError(const std::string& e) {
    err = e;
    loading = false;
  }
  void SetLoading() {
    loading = true;
    err.clear();
  }

  const std::string& RepoName() const { return repoName.Text; }
  const std::string& RepoDesc() const { return repoDesc.Text; }
  const std::string& ProjName() const { return projName.Text; }
  const std::string& ProjDesc() const { return projDesc.Text; }
  const std::string& TaskTitle() const { return taskTitle.Text; }
  const std::string& TaskDesc() const { return taskDesc.Text; }
  const std::string& PipeRepo() const { return pipeRepo.Text; }
  const std::string& PipeBranch() const { return pipeBranch.Text; }
  std::string ProjMethodology() const;

  toolkit::Rect Layout(toolkit::Context& gtx, const theme::Theme& th);

 private:
  std::array<toolkit::Editor*, 8> editors();
  void layoutCard(const theme::Theme& th, const char* title);
  void fields(const theme::Theme& th);
};

}  // namespace zelmora::ui
