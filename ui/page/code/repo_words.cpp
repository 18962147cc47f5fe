#include "ui/page/code/repo_words.h"

#include "ui/api/times.h"
#include "ui/theme/theme.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

std::string formatSize(int64_t bytes) {
  if (bytes < 1024) return util::Format("%d B", bytes);
  return util::Format("%.1f KB", static_cast<double>(bytes) / 1024);
}

std::string repoSizeText(int64_t sizeKB) {
  return util::Format("    %dKB", sizeKB);
}

std::string shortHash(std::string_view sha) {
  return util::CutUTF8(sha, 7);
}

std::string commitMeta(const api::Commit& c) {
  if (c.At == api::ZeroTime) return c.Author;
  return c.Author + " \xE2\x80\xA2 " + api::FormatTime(c.At, api::TimeForm::Minute);
}

toolkit::Color prStatusColor(std::string_view status) {
  if (status == "closed") return theme::ColorDanger;
  if (status == "merged") return theme::ColorPurple;
  return theme::ColorSuccess;
}

const char* repoTabName(int tab) {
  static constexpr const char* names[] = {"files", "branches", "commits", "prs"};
  return tab >= 1 && tab <= 3 ? names[tab] : names[0];
}

}  // namespace zelmora::ui::page
