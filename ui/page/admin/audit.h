#pragma once
// The audit log: the server's entries as a table narrowed by four filters.
#include <array>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

// What the table's cells show.
toolkit::Color auditActionColor(const std::string& action);
std::string auditResourceText(const api::AuditEntry& e);
// Longer than 60 bytes: the first 57, cut back to a whole character, and "...".
std::string auditDetailsText(const std::string& details);

// The five columns' left edges and widths for a table this wide (pixels).
struct AuditColumns {
  std::array<float, 5> X{}, W{};
};
AuditColumns auditColumns(float widthPx);

struct Audit : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  int Count() const { return static_cast<int>(entries.size()); }
  // Forgets the entries and filters of the signed-in user; a load that still
  // runs is dropped.
  void SignOut() override;
  // What stands in the table's place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::AuditEntry> entries;
  util::Error err;  // of the last load, until one succeeds
  toolkit::Editor filterActor, filterType, filterAction, filterProject;
  toolkit::Clickable applyFilterBtn, clearFilterBtn;

  Rect layoutFilterField(const Theme& th, toolkit::Editor& ed, const char* hint);
  Rect layoutHeader(const Theme& th);
  Rect layoutRow(const Theme& th, int i);
  // Row i's height in pixels at this table width.
  float rowHeight(const Theme& th, int i, float widthPx) const;

 private:
  void startLoad();
  Notice listNotice() const;
  Rect layoutFilters(const Theme& th);

  unsigned long version = 0;  // of entries, for the row tops
  float topsWidth = 0;        // the width the row tops were made for
  toolkit::RowTops tops;
};

}  // namespace zelmora::ui::page
