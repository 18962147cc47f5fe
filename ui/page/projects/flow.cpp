// The GitFlow, Environments and QA tabs of the project detail screen: read-only
// views of what the load brought. They do not scroll; cards past the bottom
// of the tab are not laid out.
#include <algorithm>

#include "ui/page/projects/detail.h"
#include "ui/page/projects/tab_parts.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Subtle body-size text that wraps within the tab, shown when a tab has nothing to display.
Rect emptyText(const Theme& th, const char* text) {
  TextStyle s = th.Text(th.Body(), theme::ColorTextSubtle);
  s.Wrap = true;
  return Label(text, s);
}

// True once the layout cursor has reached the bottom edge of the current region; the card loops
// below stop there because these tabs do not scroll.
bool pastBottom() {
  return Cursor().y >= Region().Max.y;
}

// One box of the release-flow diagram: its label, its fill colour, and the branch or pattern shown
// under the label.
struct stage {
  std::string name;
  Color color;
  std::string desc;
};

// Lays the label and description out end-aligned inside the insets, then fills a rounded rect in
// the stage colour around them; the second callback is given the rect the first one took.
Rect layoutFlowStage(const Theme& th, const std::string& name, Color color,
                     const std::string& desc) {
  return Behind(
      [&] {
        Inset({10, 14, 10, 14}, [&] {
          // A zero-height spacer as wide as the slot, so the coloured box spans its whole flex
          // share even when the text is short.
          Space(ImVec2(AvailWidth(), 0));
          TextStyle n = th.Text(th.Base(), theme::ColorText);
          n.Alignment = Align::End;
          LineLabel(name, n);
          Gap(2);
          TextStyle d = th.Text(th.Caption(), theme::ColorTextSubtle);
          d.Alignment = Align::End;
          LineLabel(desc, d);
        });
      },
      [&](const Rect& r) { FillRoundRect(r, Dp(8), color); });
}

// A small rounded tag around one caption-size word, filled in the given colour.
Rect layoutFlowBadge(const Theme& th, std::string_view text, Color color) {
  return Behind(
      [&] {
        Inset({3, 8, 3, 8}, [&] { Label(text, th.Text(th.Caption(), theme::ColorText)); });
      },
      [&](const Rect& r) { FillRoundRect(r, Dp(4), color); });
}

// A flow badge and its sentence, centred on one line.
Rect flowLine(const Theme& th, const char* badge, Color color, const std::string& text) {
  // The badge text doubles as the row's ID, so the Hotfix and Bugfix lines get different IDs.
  Flex row(badge, Axis::Horizontal, Align::Center);
  row.Rigid([&] { layoutFlowBadge(th, badge, color); });
  // The sentence takes all the width the badge leaves.
  row.Flexed(1, [&] { LineLabel(text, th.Text(th.Body(), theme::ColorTextMuted)); });
  return row.End();
}

// The diagram card holds a title, four stages in one row, a Hotfix line and, only when a bugfix
// prefix is set, a Bugfix line.
Rect layoutGitFlowDiagram(const Theme& th, const api::GitFlowInfo& g) {
  const CardStyle card{theme::ColorSurface, theme::ColorBorder, 10, {20, 24, 20, 24}, true};
  return Card(card, nullptr, [&] {
    LineLabel("Release Flow", th.Text(th.Title(), theme::ColorText, theme::Medium));
    Gap(16);
    const stage stages[] = {{"Feature", theme::ColorAccent, g.FeaturePrefix + "*"},
                            {"Develop", theme::ColorCyan, g.IntegrationBranch},
                            {"Release", theme::ColorWarning, g.ReleasePrefix + "*"},
                            {"Main", theme::ColorSuccess, g.ProductionBranch}};
    Flex row("##stages", Axis::Horizontal, Align::Center);
    // A separator goes before every stage but the first, so four stages get three separators; each
    // stage takes an equal flexed share of the width the separators leave.
    for (size_t i = 0; i < 4; ++i) {
      if (i > 0)
        row.Rigid([&] {
          Gap(8);
          Label(" \xE2\x86\x92 ", th.Text(th.Title(), theme::ColorTextSubtle, theme::Medium));
        });
      row.Flexed(1, [&] { layoutFlowStage(th, stages[i].name, stages[i].color, stages[i].desc); });
    }
    row.End();
    Gap(12);
    // The Hotfix line is drawn even when its prefix is empty.
    flowLine(th, "Hotfix", theme::ColorDanger,
             util::Format("  %s* \xE2\x86\x92 branches from %s for urgent fixes", g.HotfixPrefix,
                          g.ProductionBranch));
    // The Bugfix line appears only for a non-empty prefix.
    if (!g.BugfixPrefix.empty()) {
      Gap(4);
      flowLine(th, "Bugfix", theme::ColorPurple,
               util::Format("  %s* \xE2\x86\x92 branches from %s for non-urgent fixes",
                            g.BugfixPrefix, g.IntegrationBranch));
    }
  });
}

}  // namespace

// ---- GitFlow --------------------------------------------------------------------------

Rect ProjectDetail::layoutGitFlowTab(Context&, const Theme& th) {
  // A project without GitFlow settings shows only the explanatory text.
  if (!gitflow)
    return emptyText(
        th, "No GitFlow configuration (create project with a methodology to auto-configure)");
  const api::GitFlowInfo& g = *gitflow;
  return Box([&] {
    layoutGitFlowDiagram(th, g);
    Gap(16);
    // Two equal-width cards side by side, each inset by 8 on one side so they stand apart.
    Flex cards("##flow_cards", Axis::Horizontal, Align::Start);
    cards.Flexed(1, [&] {
      Inset({0, 8, 0, 0}, [&] {
        layoutCard(th, "Branch Strategy", [&] {
          // The pairs point into g, so the loop copies no strings; an empty field still gets its
          // row, with a blank value.
          for (const auto& [label, value] :
               {std::pair<const char*, const std::string*>{"Strategy", &g.Strategy},
                {"Production", &g.ProductionBranch},
                {"Integration", &g.IntegrationBranch}}) {
            summaryRow(th, label, *value);
            Gap(6);
          }
        });
      });
    });
    cards.Flexed(1, [&] {
      Inset({0, 0, 0, 8}, [&] {
        layoutCard(th, "Branch Prefixes", [&] {
          for (const auto& [label, value] :
               {std::pair<const char*, const std::string*>{"Features", &g.FeaturePrefix},
                {"Bugfixes", &g.BugfixPrefix},
                {"Releases", &g.ReleasePrefix},
                {"Hotfixes", &g.HotfixPrefix}}) {
            summaryRow(th, label, *value);
            Gap(6);
          }
        });
      });
    });
    cards.End();
  });
}

// ---- environments -------------------------------------------------------------------------

Rect ProjectDetail::layoutEnvironmentsTab(Context& gtx, const Theme& th) {
  if (environments.empty()) return emptyText(th, "No environments configured");
  const CardStyle card{theme::ColorSurface, theme::ColorBorder, 8, {14, 18, 14, 18}, true};
  // Pill height is one caption line plus 4 dp, the height each Pill item below is given.
  const float pillH = Sp(th.Caption()) + Dp(4);
  return Box([&] {
    for (const api::EnvironmentInfo& e : environments) {
      // Cards past the bottom of the tab are skipped rather than laid out.
      if (pastBottom()) break;
      Card(card, nullptr, [&] {
        // Named copies: lambdas cannot capture structured bindings everywhere.
        const auto badgeOf = deployBadge(e.DeployStatus);
        const auto& word = badgeOf.first;
        const auto colour = badgeOf.second;
        const TextStyle version = th.Text(th.Caption(), theme::ColorAccent);
        // The pill's width is the word's caption width plus 16 dp and one pixel.
        const float pillW = MeasureText(word, th.Text(th.Caption())).x + Dp(16) + 1;
        // An empty version gets no column; otherwise the version keeps at most a third of the
        // card's inner width.
        const float versionW =
            e.CurrentVersion.empty()
                ? 0
                : std::min(MeasureText(e.CurrentVersion, version).x + 1, AvailWidth() / 3);
        const TextStyle name = th.Text(th.Base(), theme::ColorText);
        // The name gets what the pill, the version and 16 dp of gaps leave, never below zero: with
        // 300 px available, a 60 px pill, an 80 px version and a Dp(16) of 16, the name is cut at
        // 144 px.
        const float nameW = std::min(MeasureText(e.Name, name).x + 1,
                                     std::max(0.0f, AvailWidth() - pillW - versionW - Dp(16)));
        // The row is as tall as the taller of a base text line and a pill, and it centres each
        // item vertically.
        CenterRow row(std::max(Sp(th.Base()), pillH));
        row.Item(Sp(th.Base()), [&] { Width(nameW, [&] { LineLabel(e.Name, name); }); });
        row.Gap(8);
        row.Item(pillH, [&] { Pill(th, word, colour); });
        // An empty filler that takes all the width except versionW, pushing the version to the
        // card's right edge.
        row.Fill(0, versionW, [] {});
        if (versionW > 0)
          row.Item(Sp(th.Caption()),
                   [&] { Width(versionW, [&] { LineLabel(e.CurrentVersion, version); }); });
        row.End();
        Gap(6);
        const TextStyle line = th.Text(th.Caption(), theme::ColorTextSubtle);
        // Two subtle caption lines go under the header row, worded by environmentBranchLine and
        // environmentRunnersLine.
        LineLabel(environmentBranchLine(e), line);
        Gap(2);
        LineLabel(environmentRunnersLine(e), line);
      });
      Gap(8);
    }
  });
}

// ---- QA -------------------------------------------------------------------------------------

Rect ProjectDetail::layoutQATab(Context& gtx, const Theme& th) {
  // qaGroups is rebuilt only when qaVersion or qaGates differ from what grouped last recorded, not
  // on every frame.
  if (!grouped.same(qaVersion, qaGates)) {
    qaGroups = groupQAGates(qaGates);
    grouped.set(qaVersion, qaGates);
  }
  if (qaGroups.empty()) return emptyText(th, "No QA gates configured");
  const float pillH = Sp(th.Caption()) + Dp(4);
  // Same pill width formula as the environments tab: caption text width plus 16 dp plus one pixel.
  const auto pillW = [&](std::string_view t) {
    return MeasureText(t, th.Text(th.Caption())).x + Dp(16) + 1;
  };
  return Box([&] {
    for (const QAGroup& group : qaGroups) {
      // Both loops stop at the bottom of the tab: first whole groups, then the gates inside the
      // card being laid out.
      if (pastBottom()) break;
      layoutCard(th, group.Title, [&] {
        // group.Gates holds indices into qaGates.
        for (size_t i : group.Gates) {
          if (pastBottom()) break;
          const api::QAGateInfo& g = qaGates[i];
          const std::string check = qaCheckText(g);
          const TextStyle checkStyle = th.Text(th.Caption(), theme::ColorTextSubtle);
          const char* req = g.Required ? "required" : "optional";
          // Width of the badges at the right: the required or optional pill, plus 4 dp and the
          // blocking pill when the gate blocks, matching the row.Gap(4) below.
          float badges = pillW(req);
          if (g.Blocking) badges += Dp(4) + pillW("blocking");
          // The check text keeps at most a third of the width.
          const float checkW = std::min(MeasureText(check, checkStyle).x + 1, AvailWidth() / 3);
          CenterRow row(std::max(Sp(th.Body()), pillH));
          // The gate name fills what is left after the check, the 8 dp gap and the badges.
          row.Fill(Sp(th.Body()), checkW + Dp(8) + badges,
                   [&] { LineLabel(g.Name, th.Text(th.Body(), theme::ColorText)); });
          row.Item(Sp(th.Caption()), [&] { Width(checkW, [&] { LineLabel(check, checkStyle); }); });
          row.Gap(8);
          row.Item(pillH, [&] {
            Pill(th, req, g.Required ? theme::ColorWarning : theme::ColorTextSubtle);
          });
          if (g.Blocking) {
            row.Gap(4);
            row.Item(pillH, [&] { Pill(th, "blocking", theme::ColorDanger); });
          }
          row.End();
          Gap(4);
        }
      });
      Gap(12);
    }
  });
}

}  // namespace zelmora::ui::page
