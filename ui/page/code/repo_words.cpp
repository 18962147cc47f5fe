/*
 * Turns repository records into the short texts and colours the repository screens show.
 */
#include "ui/page/code/repo_words.h"

#include "ui/api/times.h"
#include "ui/theme/theme.h"
#include "ui/util/format.h"
#include "ui/util/size.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

std::string formatSize(int64_t bytes) {
  return util::ByteSize(bytes, util::SizeUnit::KB);
}

std::string repoSizeText(int64_t sizeKB) {
  return "    " + util::KBSize(sizeKB);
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
  // Only tabs 1 to 3 index the table directly; 0 and every out-of-range value fall back to
  // names[0].
  return tab >= 1 && tab <= 3 ? names[tab] : names[0];
}

}  // namespace zelmora::ui::page
