#pragma once
#include <functional>
#include <string>

#include "ui/page/common/helpers.h"

namespace zelmora::ui::page {

// The first-run wizard: an organisation, a team in it and a project in that
// team, one step per press of "Next".
struct Onboarding : ClientScreen {
  std::function<void()> OnDone;

  Rect Layout(Context& gtx, const Theme& th) override;
  // Lists the user's organisations in the background and hands answer, on
  // the UI thread, yes only when that succeeds with none.
  void ShouldShow(std::function<void(bool)> answer);
  // Sign-out: a fresh wizard for the next sign-in; step, texts and
  // identifiers of the user are gone, and a step of theirs still running
  // lands nowhere.
  void SignOut() override;

  // Runs the current step; names go exactly as typed.
  void doStep();

  enum Step { StepOrg = 0, StepTeam = 1, StepProject = 2, StepDone = 3 };
  int step = StepOrg;
  std::string orgID;
  std::string teamID;
  toolkit::Editor orgNameEd;
  toolkit::Editor teamNameEd;
  toolkit::Editor projNameEd;
  toolkit::Clickable nextBtn;
  toolkit::Clickable skipBtn;
  util::Error err;
  bool working = false;

 private:
  void layoutCard(const Theme& th, float width);
  void layoutProgress(const Theme& th);
  void layoutStep(const Theme& th);
  void layoutInput(const Theme& th, std::string_view caption, toolkit::Editor& ed,
                   std::string_view hint);
  void layoutButtons(const Theme& th);
};

}  // namespace zelmora::ui::page
