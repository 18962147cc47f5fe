#include "ui/page/home/onboarding.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

constexpr std::array<const char*, 4> stepNames = {"Organization", "Team", "Project", "Done"};

ButtonStyle wizardButton(const Theme& th, Color text, Color background) {
  return ButtonLook(background, text, th.ButtonRegular());
}

// The card's content width when the card is widthPx wide.
float contentWidth(float widthPx) {
  return std::max(1.0f, widthPx - 2 * Dp(32));
}

}  // namespace

void Onboarding::ShouldShow(std::function<void(bool)> answer) {
  if (!Client) {
    answer(false);
    return;
  }
  Go([c = Client, answer = std::move(answer)]() -> Apply {
    const auto orgs = c->ListMyOrgs();
    // Any failure keeps the wizard away: the server could not be asked.
    const bool show = orgs.Ok() && orgs.Value.empty();
    return [answer, show] { answer(show); };
  });
}

void Onboarding::SignOut() {
  auto done = std::move(OnDone);
  startOver(*this);
  OnDone = std::move(done);
}

Rect Onboarding::Layout(Context&, const Theme& th) {
  if (skipBtn.Clicked()) {
    while (skipBtn.Clicked()) {
    }
    if (OnDone) OnDone();
    return {};
  }
  while (nextBtn.Clicked()) {
    if (!working) doStep();
  }
  const float width = std::min(Dp(500), AvailWidth());
  // An error of more lines than the one kept for it grows the card downward
  // only: the fields and buttons stay where the pointer found them.
  const TextStyle e = ErrorTextStyle(th, th.Body());
  const float lines =
      err.empty()
          ? 1
          : std::min(4.0f, std::round(MeasureText(err, e, contentWidth(width)).y / PixelSize(e)));
  const float hang = std::max(0.0f, lines - 1) * PixelSize(e);
  return Center("##onboarding", hang, [&] { layoutCard(th, width); });
}

void Onboarding::layoutCard(const Theme& th, float width) {
  Width(width, [&] {
    Behind(
        [&] {
          Inset(Insets::All(32), [&] {
            Label("Welcome to Zelmora", th.Text(th.Headline(), ColorAccent));
            Gap(8);
            Label("Let's set up your workspace in 3 steps", th.Text(th.Body(), ColorTextSubtle));
            Gap(24);
            layoutProgress(th);
            Gap(20);
            layoutStep(th);
            Gap(20);
            layoutButtons(th);
            // Below the buttons, with its line kept while there is none, so
            // that an error showing moves nothing the next click aims at.
            ReservedLine(err, ErrorTextStyle(th, th.Body()), 8, 0);
          });
        },
        [&](const Rect& r) {
          FillRoundRect(r, Dp(12), ColorSurface);
          StrokeRoundRect(r, Dp(12), 1, ColorBorder);
        });
  });
}

// Four equal quarters, each name flush with its quarter's right edge.
void Onboarding::layoutProgress(const Theme& th) {
  const ImVec2 at = Cursor();
  const float width = AvailWidth();
  const float quarter = width / 4;
  const Rect outer = Region();
  for (int i = 0; i < 4; ++i) {
    const Color c = i < step ? ColorSuccess : i == step ? ColorAccent : ColorTextSubtle;
    TextStyle s = th.Text(th.Caption(), c);
    s.Alignment = Align::End;
    const float x = at.x + quarter * static_cast<float>(i);
    PushRegion(Rect{ImVec2(x, at.y), ImVec2(x + quarter, outer.Max.y)});
    SetCursor(ImVec2(x, at.y));
    Label(stepNames[static_cast<size_t>(i)], s);
    PopRegion();
  }
  SetCursor(at);
  Space(ImVec2(width, PixelSize(th.Text(th.Caption()))));
}

void Onboarding::layoutStep(const Theme& th) {
  switch (step) {
    case StepOrg:
      layoutInput(th, "Organization name", orgNameEd, "e.g. My Company");
      break;
    case StepTeam:
      layoutInput(th, "Team name", teamNameEd, "e.g. Development");
      break;
    case StepProject:
      layoutInput(th, "Project name", projNameEd, "e.g. My App");
      break;
    default: {
      Label("All set!", th.Text(th.Title(), ColorSuccess, Medium));
      Gap(8);
      TextStyle s = th.Text(th.Body(), ColorTextMuted);
      s.Wrap = true;
      Label("Your workspace is ready. Start by adding an SSH key and pushing code.", s);
      break;
    }
  }
}

void Onboarding::layoutInput(const Theme& th, std::string_view caption, Editor& ed,
                             std::string_view hint) {
  Label(caption, th.Text(th.TextSize, ColorText));
  Gap(8);
  ed.SingleLine = true;
  ed.Submit = false;
  ed.Layout(th.Editor(), hint);
}

void Onboarding::layoutButtons(const Theme& th) {
  Button(skipBtn, "Skip", wizardButton(th, ColorTextSubtle, ColorSurfaceAlt));
  HGap(0);
  Button(nextBtn, step == StepDone ? "Go to Dashboard" : "Next",
         wizardButton(th, th.ContrastFg, ColorAccent));
}

void Onboarding::doStep() {
  err.clear();
  if (step == StepDone) {
    if (OnDone) OnDone();
    return;
  }
  static constexpr std::array<const char*, 3> required = {
      "Organization name required", "Team name required", "Project name required"};
  const Editor& ed = step == StepOrg ? orgNameEd : step == StepTeam ? teamNameEd : projNameEd;
  const std::string name = ed.Text;
  // Only an empty text is refused: blanks count as a name.
  if (name.empty()) {
    err = required[static_cast<size_t>(step)];
    return;
  }
  working = true;
  struct Made {
    std::string id;
    util::Error failure;
  };
  // A wizard reset for another sign-in meanwhile keeps nothing of this.
  GoFor(
      session.Take(),
      [c = Client, s = step, name, org = orgID, team = teamID] {
        Made m;
        if (!c) {
          m.failure = api::NoConnectionError;
        } else if (s == StepOrg) {
          auto r = c->CreateOrg(name, "");
          m.id = r.Value.ID, m.failure = r.Err;
        } else if (s == StepTeam) {
          auto r = c->CreateTeam(org, name, "");
          m.id = r.Value.ID, m.failure = r.Err;
        } else {
          m.failure = c->CreateProjectInTeam(name, "", team).Err;
        }
        return m;
      },
      [this, s = step](Made m) {
        working = false;
        if (!m.failure.empty()) {
          err = m.failure;
          return;
        }
        if (s == StepOrg) orgID = m.id;
        if (s == StepTeam) teamID = m.id;
        step = s + 1;
        // The next step's field and button are where this step's were.
        ChangedUnderPointer();
      });
}

}  // namespace zelmora::ui::page
