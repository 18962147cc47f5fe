// The board view of the kanban screen: the header, the five columns with
// their virtualised card lists, and while a card is dragged its highlight,
// the drop hint and the status bar. It only draws and registers the cards'
// recognisers; their input is handled before it runs.
#include <algorithm>
#include <cmath>

#include "ui/page/kanban/draw.h"
#include "ui/page/kanban/kanban.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/inline_offset_list.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Both sizes are in dp: columnGap always passes through Dp() where it is used, and smallButtonText
// is the header button's text size.
constexpr float columnGap = 12;
constexpr float smallButtonText = 12;
constexpr Color draggedFill = Argb(40, 80, 140, 255);
constexpr Color statusBarFill = Argb(30, 50, 80, 200);
// The card's outer inset and its content inset, left and right together.
constexpr float cardSides = 16 + 24;
// The lines of a card's third row, and the most a label pill shows of its text.
constexpr int row3Lines = 2;
// Caps the text handed to each label pill, so an enormous label costs no more to measure than one
// of this length.
constexpr size_t labelBytes = 256;

TextStyle ellipsis(TextStyle s) {
  s.Ellipsis = true;
  return s;
}

// The third row of a card: its type pill, one pill per label and the
// assignee, on at most two lines, then "+N more" for the rest. Placed once
// for the card's height and again, the same way, to draw it; only what is
// shown is measured, so a card with 100,000 labels costs what one with five
// does.
float placeRow3(const Theme& th, const kanbanCard& c, float width, std::vector<flowItem>* out) {
  // n counts every possible item in the order item() builds them: the type pill if any, each
  // label, then the assignee if any.
  const int typeN = c.Type.empty() ? 0 : 1;
  const int labelN = static_cast<int>(c.Labels.size());
  const int n = typeN + labelN + (c.AssigneeID.empty() ? 0 : 1);
  const TextStyle caption = th.Text(th.Caption(), theme::ColorTextSubtle);
  const auto captionItem = [&](std::string_view text) {
    flowItem it;
    it.text = text;
    it.col = theme::ColorTextSubtle;
    it.pill = false;
    it.w = std::min(MeasureText(text, caption).x + 1, width);
    it.h = Sp(th.Caption());
    return it;
  };
  std::vector<flowItem> items;
  // Items are built lazily and in order, up to the highest index PlanChips asks for, so only what
  // it looks at is created and measured.
  const auto item = [&](int i) -> const flowItem& {
    while (static_cast<int>(items.size()) <= i) {
      const int k = static_cast<int>(items.size());
      if (k < typeN)
        items.push_back(flowPill(th, c.Type, cardTypeColor(c.Type), width));
      else if (k < typeN + labelN)
        items.push_back(
            flowPill(th, util::PrefixUTF8(c.Labels[static_cast<size_t>(k - typeN)], labelBytes),
                     theme::ColorPurple, width));
      else
        items.push_back(captionItem(c.AssigneeID));
    }
    return items[static_cast<size_t>(i)];
  };
  const ChipPlan plan = PlanChips(
      n, width, Dp(4), row3Lines, [&](int i) { return item(i).w; },
      [&](int m) { return MeasureText(MoreText(m), caption).x + 1; });
  // The hidden items are the last ones, so trimming to shown keeps the type pill and the earliest
  // labels.
  const int shown = n - plan.Hidden;
  items.resize(static_cast<size_t>(shown));
  if (plan.Hidden > 0) {
    const std::string more = MoreText(plan.Hidden);
    flowItem it = captionItem(more);
    // A view of more would dangle once this block ends, so the view is cleared and the item keeps
    // its own copy of the text.
    it.text = {};
    it.own = more;
    items.push_back(std::move(it));
  }
  // Both passes, the height one with out null and the drawing one, place the same items at the
  // same width and so agree on the height.
  const float h = placeFlow(items, width, 6, 4);
  if (out) *out = std::move(items);
  return h;
}

float row1Height(const Theme& th, const kanbanCard& c) {
  const float caption = Sp(th.Caption());
  return showsPriorityPill(c.Priority) ? caption + Dp(4) : caption;
}

float titleHeight(const Theme& th, const std::string& title, float width) {
  const float px = Sp(th.Body());
  // Never shorter than one body line, so an empty title still keeps its line; the width is held at
  // 1 px or more for measuring.
  return std::max(MeasureText(title, CardText(th.Text(th.Body())), std::max(width, 1.0f)).y, px);
}

}  // namespace

// Mirrors layoutCard's stack: Dp(8) is the outer inset above and below (4 + 4), Dp(20) the inner
// one (10 + 10), and Dp(2) the gap under row 1. This is the estimate columnTops caches, and
// layoutColumn corrects it from the drawn card.
float Kanban::cardHeight(const Theme& th, const kanbanCard& c, float w) {
  return Dp(8) + Dp(20) + row1Height(th, c) + Dp(2) + titleHeight(th, c.Title, w) +
         placeRow3(th, c, w, nullptr);
}

const std::vector<float>& Kanban::columnTops(const Theme& th, int i, float w) {
  ColumnTops& ct = colTops[static_cast<size_t>(i)];
  const auto& cards = columns[static_cast<size_t>(i)].Cards;
  // Heights are rebuilt only when the data reloads, the width changes or the UI scale changes; the
  // bumped version goes to tops.Get with them, so it can tell they changed.
  if (ct.builtFor != loadVersion || ct.widthPx != w || ct.scale != Scale()) {
    ct.heights.resize(cards.size());
    for (size_t k = 0; k < cards.size(); ++k)
      ct.heights[k] = std::ceil(cardHeight(th, cards[k], w));
    ct.builtFor = loadVersion;
    ct.widthPx = w;
    ct.scale = Scale();
    ++ct.version;
  }
  return ct.tops.Get(static_cast<int>(cards.size()), ct.version,
                     [&](int k) { return ct.heights[static_cast<size_t>(k)]; });
}

Notices Kanban::DebugNotices() const {
  // The load error counts only while neither the create dialog nor an open task's detail covers
  // the board.
  if (create.shown || (showDetail && detailTask) || loadErr.empty()) return {};
  return {{Notice::Error, loadErr, "board"}};
}

Rect Kanban::layoutBoard(Context& gtx, const Theme& th) {
  boardWidth = AvailWidth();
  // Once loading is over and no columns came, the board shows the empty columns; while loading it
  // shows none.
  if (columns.empty() && !loading) columns = emptyColumns();
  return Box([&] {
    const ImVec2 origin = Cursor();
    const ButtonStyle bs =
        ButtonLook(theme::ColorAccent, White, smallButtonText, 6, Insets::VH(6, 14));
    const float btnH = ButtonHeight(bs);
    // The button is as wide as its label plus its 14 dp of padding on each side.
    const float btnW = MeasureText("+ New Task", bs.Text).x + Dp(28);
    CenterRow header(std::max(btnH, Sp(th.Body())));
    header.Fill(Sp(th.Body()), btnW, [&] {
      if (loading) Label("Loading...", th.Text(th.Body(), theme::ColorTextSubtle));
    });
    header.Item(btnH, [&] { Button(createBtn, "+ New Task", bs); });
    header.End();
    Gap(12);
    if (!loadErr.empty()) {
      LayoutErrorText(th, loadErr, th.Body());
      Gap(8);
    }

    // The bar needs a moving drag whose task index is still inside allTasks, so a drag that
    // outlives a reload shrinking the list draws no bar.
    const bool bar =
        drag.moving && drag.idx >= 0 && static_cast<size_t>(drag.idx) < allTasks.size();
    // The bar takes its 8 dp gap, 8 dp of inset above and below and one body line; the columns get
    // what remains of the height.
    const float barH = bar ? Dp(8) + Dp(16) + Sp(th.Body()) : 0;
    const ImVec2 top = Cursor();
    const float rowH = std::max(0.0f, AvailHeight() - barH);
    const int n = static_cast<int>(columns.size());
    if (n > 0) {
      // n columns share the width with n - 1 gaps: e.g. five columns over 1000 px with 12 px gaps
      // are (1000 - 48) / 5 = 190.4 px each.
      const float colW =
          std::max(0.0f, (boardWidth - Dp(columnGap) * static_cast<float>(n - 1)) / n);
      // A column without a cache entry in colTops is not drawn, as its heights would live there.
      for (int i = 0; i < n && i < static_cast<int>(colTops.size()); ++i) {
        const float x = origin.x + static_cast<float>(i) * (colW + Dp(columnGap));
        const Rect area{ImVec2(x, top.y), ImVec2(x + colW, top.y + rowH)};
        PushRegion(area);
        SetCursor(area.Min);
        IDScope(i, [&] {
          // A group of its own, so that each of its parts starts at its left.
          Box([&] { layoutColumn(gtx, th, i, columns[static_cast<size_t>(i)]); });
        });
        PopRegion();
      }
    }
    // Back to the row's top, then the whole row is claimed, so the bar sits below the columns
    // however much each one drew.
    SetCursor(top);
    Space(ImVec2(boardWidth, rowH));
    if (bar) {
      Gap(8);
      const kanbanColumn& src = columns[static_cast<size_t>(clampColumn(drag.srcCol, n))];
      const kanbanColumn& dst = columns[static_cast<size_t>(clampColumn(drag.dstCol, n))];
      Behind(
          [&] {
            Inset(Insets{8, 16, 8, 16}, [&] {
              Label(dragStatusText(drag.number, drag.title, src.Name, dst.Name),
                    ellipsis(th.Text(th.Body(), theme::ColorAccent)));
            });
          },
          [&](const Rect& r) { FillRoundRect(r, Dp(6), statusBarFill); });
    }
  });
}

Rect Kanban::layoutColumn(Context& gtx, const Theme& th, int i, const kanbanColumn& col) {
  const Rect area = Region();
  FillRoundRect(area, Dp(8), theme::ColorSurface);
  PushClip(area);
  Inset(Insets{10, 12, 10, 12}, [&] {
    const TextStyle count = th.Text(th.Caption(), theme::ColorTextSubtle);
    // The leading spaces set the count apart from the name.
    const std::string countText = util::Format("  %d", col.Cards.size());
    CenterRow row(Sp(th.Body()));
    row.Item(Dp(8), [&] { Dot(8, col.Color); });
    row.Gap(8);
    const TextStyle name = ellipsis(th.Text(th.Body(), theme::ColorText));
    // The name gets what is left after the dot, the 8 dp gap and the count, so a long name is cut
    // with an ellipsis while the count keeps its place.
    const float room = row.Right() - Cursor().x - Dp(8) - MeasureText(countText, count).x - 1;
    const float nameW = std::max(0.0f, std::min(MeasureText(col.Name, name).x + 1, room));
    row.Item(Sp(th.Body()), [&] { Width(nameW, [&] { Label(col.Name, name); }); });
    row.Item(Sp(th.Caption()), [&] { Label(countText, count); });
    row.End();
  });
  // Drawn only in the column the drag is over and, like the bar, only for a dragged index inside
  // allTasks.
  if (drag.moving && i == drag.dstCol && drag.idx >= 0 &&
      static_cast<size_t>(drag.idx) < allTasks.size()) {
    Inset(Insets{0, 8, 4, 8}, [&] {
      Behind(
          [&] {
            Inset(Insets{8, 12, 8, 12}, [&] {
              const TextStyle hint = th.Text(th.Caption(), col.Color);
              const std::string text = util::Format("\xE2\x86\x93 Drop #%d here", drag.number);
              CenterRow row(Sp(th.Caption()));
              // A narrow column cuts the hint rather than let it out of its box.
              const float room = std::max(0.0f, row.Right() - Cursor().x);
              const float textW = std::min(MeasureText(text, hint).x + 1, room);
              row.Item(Sp(th.Caption()),
                       [&] { Width(textW, [&] { Label(text, ellipsis(hint)); }); });
              // The gap is at most 8 dp and shrinks to the pixels left after the hint; dividing by
              // Scale turns those pixels back into dp.
              row.Gap(std::min(8.0f, (room - textW) / Scale()));
              // The dragged task's title takes whatever remains, flush right and cut with an
              // ellipsis.
              row.Fill(Sp(th.Caption()), 0, [&] {
                TextStyle s = ellipsis(th.Text(th.Caption(), theme::ColorTextSubtle));
                s.Alignment = Align::End;
                Label(drag.title, s);
              });
              row.End();
            });
          },
          [&](const Rect& r) {
            FillRoundRect(r, Dp(6), WithAlpha(col.Color, 35));
            StrokeRoundRect(r, Dp(6), Dp(2), col.Color);
          });
    });
  }
  PopClip();
  BeginScroll(colLists[static_cast<size_t>(i)], ImVec2(area.W(), 0));
  // Takes away the card's outer 8 + 8 and inner 12 + 12 horizontal insets, leaving the width
  // layoutCard's text actually gets.
  const float contentW = AvailWidth() - Dp(cardSides);
  const auto& tops = columnTops(th, i, contentW);
  ColumnTops& ct = colTops[static_cast<size_t>(i)];
  InlineOffsetList(tops, [&](int k) {
    const Rect r = layoutCard(gtx, th, col.Cards[static_cast<size_t>(k)]);
    // The layout rounds positions to whole pixels, which the estimate does
    // not follow exactly: a card as drawn corrects its offsets next frame.
    const float h = std::ceil(r.H() - 0.01f);
    float& known = ct.heights[static_cast<size_t>(k)];
    // A different height is written into the cache, the version bumped so the offsets are rebuilt,
    // and another frame requested so the correction shows without waiting for input.
    if (h != known) {
      known = h;
      ++ct.version;
      RequestFrame();
    }
  });
  EndScroll();
  return area;
}

Rect Kanban::layoutCard(Context& gtx, const Theme& th, const kanbanCard& card) {
  // Both recogniser lists are indexed by task index and grow on demand, so a task keeps its click
  // and drag state between frames wherever its card is drawn.
  const auto k = static_cast<size_t>(card.TaskIndex);
  if (cardClicks.size() <= k) cardClicks.resize(k + 1);
  if (cardDrags.size() <= k) cardDrags.resize(k + 1);
  // Records every task index drawn in this frame.
  laidNow.push_back(card.TaskIndex);
  const bool dragged = drag.moving && card.TaskIndex == drag.idx;
  Clickable& click = cardClicks[k];
  return Inset(Insets{4, 8, 4, 8}, [&] {
    const Rect box = ClickArea(click, 6, [&] {
      Behind(
          [&] {
            Inset(Insets{10, 12, 10, 12}, [&] {
              const float w = AvailWidth();
              // A full-width zero-height spacer makes the card span its column even when its text
              // is short.
              Space(ImVec2(w, 0));
              const TextStyle caption = th.Text(th.Caption(), theme::ColorTextSubtle);
              const bool pill = showsPriorityPill(card.Priority);
              const float pillW = pill ? PillWidth(th, card.Priority) : 0.0f;
              CenterRow row1(row1Height(th, card));
              // The number takes the room left of the pill, cut with an ellipsis in a narrow card.
              row1.Fill(Sp(th.Caption()), pillW,
                        [&] { Label(util::Format("#%d", card.Number), ellipsis(caption)); });
              if (pill)
                row1.Item(PillHeight(th),
                          [&] { Pill(th, card.Priority, priorityColor(card.Priority)); });
              row1.End();
              Gap(2);
              Label(card.Title, CardText(th.Text(th.Body(), theme::ColorText)));
              std::vector<flowItem> items;
              // Same card and the same width as the height pass in cardHeight, so the drawn row
              // matches the estimate apart from pixel rounding.
              const float h = placeRow3(th, card, w, &items);
              drawFlow(gtx, th, items, h);
            });
          },
          [&](const Rect& r) {
            // A dragged card is drawn highlighted where it stands, in place of its usual clickable
            // surface.
            if (dragged) {
              FillRoundRect(r, Dp(6), draggedFill);
              StrokeRoundRect(r, Dp(6), Dp(2), theme::ColorAccent);
            } else {
              DrawSurface(r, CardStyle{theme::ColorSurfaceAlt, Transparent, 6, {}}, &click);
            }
          });
    });
    // The drag recogniser is laid over the same box as the card's click area.
    cardDrags[k].Layout(box);
  });
}

}  // namespace zelmora::ui::page
