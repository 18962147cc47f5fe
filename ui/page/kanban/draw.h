#pragma once
// Drawing helpers the kanban screen's views share.
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/common/widgets.h"

namespace zelmora::ui::page {

// A word in a pill, or a plain caption, placed in a flow of items that goes
// onto a further line where one is full; no item is wider than the flow.
struct flowItem {
  std::string_view text;
  std::string own;  // a text of the item's own, drawn in place of text when set
  toolkit::Color col;
  bool pill = true;
  float w = 0, h = 0;
  ImVec2 at;  // from the flow's top left, space above included
};
flowItem flowPill(const Theme& th, std::string_view text, toolkit::Color c, float width);
// Places the items: each line has `above` of space over it, each pill
// `right` of space after it. Returns the flow's height (0 without items).
float placeFlow(std::vector<flowItem>& items, float width, float aboveDp, float rightDp);
// Draws placed items at the cursor and moves it below them.
void drawFlow(Context& gtx, const Theme& th, const std::vector<flowItem>& items, float height);

// The rounded card behind the detail view's and forms' parts, in the
// surface colour with a border.
void drawPanel(const Rect& r);
// Draws the panel over card and starts a scrolling area inside it, vDp
// above and below and hDp at the sides.
void beginPanel(const Rect& card, float vDp, float hDp, const char* scrollID);
// Ends it and moves the cursor below the card; the card.
Rect endPanel(const Rect& card);

}  // namespace zelmora::ui::page
