/*
 * Turns project records into the short texts, colours and numbers the project screens draw, and
 * touches no window state. Status and type words map to theme colours by exact string comparison,
 * and unknown words fall to a subtle or muted colour. Long server texts go through cutBytes so a
 * cell stays within a byte budget. List inputs such as tasks, QA gates and column weights become
 * counts, index groups or widths that the caller lays out.
 */
#include "ui/page/projects/words.h"

#include "ui/theme/theme.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

namespace {

// Both tables are indexed by the same tab number, so an entry added to one needs its twin at the
// same position in the other.
constexpr const char* tabLabels[projectTabCount] = {
    "Overview",     "Tasks", "Members", "Releases", "GitFlow",
    "Environments", "QA",    "Docs",    "Webhooks", "Feedback"};
constexpr const char* tabNames[projectTabCount] = {
    "overview",     "tasks", "members", "releases", "gitflow",
    "environments", "qa",    "docs",    "webhooks", "feedback"};

// Clamps a tab number into the tables: 3 stays 3, while -1 or 10 (projectTabCount) becomes 0, the
// overview.
int tabIndex(int i) {
  return i >= 0 && i < projectTabCount ? i : 0;
}

}  // namespace

const char* projectTabLabel(int i) {
  return tabLabels[tabIndex(i)];
}
const char* projectTabName(int i) {
  return tabNames[tabIndex(i)];
}

std::string cutBytes(std::string_view s, size_t limit, size_t keep) {
  // Example: cutBytes(url, 50, 47) on a 60-byte URL gives its first 47 bytes plus three dots, 50
  // bytes in all, while a 50-byte URL comes back whole.
  if (s.size() <= limit) return std::string(s);
  return util::CutUTF8(s, keep) + "...";
}

// ---- overview, tasks, members ----

TaskCounts countTasks(const std::vector<api::Task>& tasks) {
  TaskCounts c;
  for (const api::Task& t : tasks) {
    const std::string& s = t.Status;
    // Statuses outside these three groups are counted nowhere, so Open + InProgress + Done can be
    // less than tasks.size().
    if (s == "open" || s == "todo" || s == "backlog")
      ++c.Open;
    else if (s == "in_progress" || s == "in_review")
      ++c.InProgress;
    else if (s == "done" || s == "closed")
      ++c.Done;
  }
  return c;
}

toolkit::Color taskStatusColor(std::string_view s) {
  if (s == "done" || s == "closed") return theme::ColorSuccess;
  if (s == "open" || s == "todo") return theme::ColorAccent;
  if (s == "in_progress") return theme::ColorWarning;
  return theme::ColorTextSubtle;
}

toolkit::Color taskPriorityColor(std::string_view p) {
  if (p == "high") return theme::ColorWarning;
  if (p == "critical") return theme::ColorDanger;
  return theme::ColorTextSubtle;
}

std::string memberName(const api::ProjectMember& m) {
  if (!m.Username.empty()) return m.Username;
  // Without a username, the ID's first 8 bytes and three dots stand in, and the dots are added
  // whatever the ID's length.
  return util::CutUTF8(m.UserID, 8) + "...";
}

std::string memberRole(const api::ProjectMember& m) {
  return m.RoleDisplay.empty() ? m.Role : m.RoleDisplay;
}

toolkit::Color memberRoleColor(const api::ProjectMember& m) {
  return m.Role == "admin" || m.Role == "lead" ? theme::ColorWarning : theme::ColorAccent;
}

// ---- releases ----

std::string releaseTitle(std::string_view title) {
  return cutBytes(title, 80, 80);
}

std::string releaseNotes(std::string_view notes) {
  // at walks the line breaks. After each of the first two it moves one past, so the next find
  // starts on the following line, and the third stays on its break. For lines a, b, c, d, at ends
  // at offset 5, and the result is a, b, c, then a break and the dots. Notes with two or fewer
  // breaks come back whole.
  size_t at = 0;
  for (int breaks = 0; breaks < 3; ++breaks) {
    at = notes.find('\n', at);
    if (at == std::string_view::npos) return std::string(notes);
    if (breaks < 2) ++at;
  }
  return std::string(notes.substr(0, at)) + "\n...";
}

toolkit::Color releaseStatusColor(std::string_view status) {
  return status == "draft" ? theme::ColorTextSubtle : theme::ColorSuccess;
}

// ---- environments and QA ----

std::pair<std::string, toolkit::Color> deployBadge(std::string_view s) {
  if (s == "deployed") return {"deployed", theme::ColorSuccess};
  if (s == "deploying") return {"deploying", theme::ColorWarning};
  if (s == "failed") return {"failed", theme::ColorDanger};
  // An empty status reads as idle, and any other unknown word is shown as sent, in the subtle
  // colour.
  if (s.empty()) return {"idle", theme::ColorTextSubtle};
  return {std::string(s), theme::ColorTextSubtle};
}

std::string environmentBranchLine(const api::EnvironmentInfo& e) {
  return util::Format("Branch: %s  |  %s", e.LinkedBranch.empty() ? "-" : e.LinkedBranch,
                      e.AutoDeploy ? "auto-deploy on push" : "manual upgrade");
}

std::string environmentRunnersLine(const api::EnvironmentInfo& e) {
  return util::Format("Runners: %s  |  Vault: %s",
                      e.RunnerLabels.empty() ? "any" : util::Join(e.RunnerLabels, ", "),
                      e.VaultSecretPath.empty() ? "not configured" : e.VaultSecretPath);
}

std::vector<QAGroup> groupQAGates(const std::vector<api::QAGateInfo>& gates) {
  static constexpr std::pair<const char*, const char*> stages[] = {{"on_push", "On Push"},
                                                                   {"on_pr", "On PR"},
                                                                   {"pre_merge", "Pre-Merge"},
                                                                   {"pre_release", "Pre-Release"},
                                                                   {"pre_deploy", "Pre-Deploy"}};
  std::vector<QAGroup> out;
  for (const auto& [word, title] : stages) {
    QAGroup g{title, {}};
    // Gates are kept as indices in list order, and a gate whose Stage matches no entry lands in no
    // group. Example: stages pre_merge, on_push, pre_merge give On Push [1], then Pre-Merge [0,
    // 2].
    for (size_t i = 0; i < gates.size(); ++i)
      if (gates[i].Stage == word) g.Gates.push_back(i);
    if (!g.Gates.empty()) out.push_back(std::move(g));
  }
  return out;
}

std::string qaCheckText(const api::QAGateInfo& g) {
  // NaN is not above 0, so it shows no threshold.
  if (!(g.Threshold > 0)) return g.CheckType;
  // %.0f rounds to a whole percent, so a threshold of 79.6 shows as (>= 80%).
  return g.CheckType + util::Format(" (>= %.0f%%)", g.Threshold);
}

// ---- webhooks ----

std::pair<WebhookForm, std::string> parseWebhookForm(std::string_view name, std::string_view url,
                                                     std::string_view type,
                                                     std::string_view events) {
  // Fields are trimmed before the check, so a name of only spaces counts as empty.
  WebhookForm f{util::Trim(name), util::Trim(url), util::Trim(type), {}};
  // On failure the form is empty and the second member carries the message, so an empty message
  // means the form is usable.
  if (f.Name.empty() || f.URL.empty()) return {WebhookForm{}, "Name and URL are required"};
  const std::string ev = util::Trim(events);
  if (!ev.empty()) f.Events = util::Split(ev, ",");
  if (f.Type.empty()) f.Type = "generic";
  return {std::move(f), ""};
}

std::string webhookURLCell(std::string_view url) {
  return cutBytes(url, 50, 47);
}

std::string webhookEventsCell(const std::vector<std::string>& events) {
  const std::string joined = util::Join(events, ", ");
  // An empty event list shows a dash, and a joined text past 40 bytes is cut to 37 bytes plus the
  // dots.
  if (joined.empty()) return "-";
  return cutBytes(joined, 40, 37);
}

// ---- feedback ----

toolkit::Color feedbackStatusColor(std::string_view s) {
  if (s == "pending") return theme::ColorWarning;
  if (s == "accepted") return theme::ColorSuccess;
  if (s == "rejected") return theme::ColorDanger;
  return theme::ColorTextMuted;
}

toolkit::Color feedbackTypeColor(std::string_view t) {
  if (t == "bug") return theme::ColorDanger;
  if (t == "feature") return theme::ColorAccent;
  return theme::ColorTextMuted;
}

std::string feedbackMessageCell(std::string_view message) {
  if (message.empty()) return "-";
  return cutBytes(message, 60, 57);
}

std::string dashWhenEmpty(std::string_view s) {
  return s.empty() ? "-" : std::string(s);
}

// ---- tables ----

std::vector<float> columnWidths(const std::vector<float>& weights, float total) {
  float sum = 0;
  for (float w : weights) sum += w;
  std::vector<float> out;
  out.reserve(weights.size());
  // Example: weights 1, 2, 1 sharing 400 give 100, 200, 100. A zero or negative sum or total gives
  // zero for each weight, and the result always has one width per weight.
  for (float w : weights) out.push_back(sum > 0 && total > 0 ? total * w / sum : 0);
  return out;
}

}  // namespace zelmora::ui::page
