#pragma once
// Widgets shared by the screens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/screen.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/toolkit.h"

namespace zelmora::ui::page {

using theme::Theme;
using toolkit::Context;
using toolkit::Rect;

// The content inset most screens use: 24 dp top and bottom, 32 left and right.
inline constexpr toolkit::Insets ContentInset{24, 32, 24, 32};

// A screen's heading: title size, medium weight, the text colour.
Rect LayoutHeading(const Theme& th, std::string_view title);

// An error's text where a list or a result would be: wrapped, at most four
// lines, in the danger colour.
Rect LayoutErrorText(const Theme& th, std::string_view text, float sizeSp);

// Nothing while the list has rows; err while its last load failed; else the
// empty text.
Notice ListNotice(const char* place, bool hasRows, const std::string& err, std::string emptyText);
// An error with LayoutErrorText at the empty style's size; an empty text in
// that style. Nothing for None.
Rect LayoutNotice(const Theme& th, const Notice& n, const toolkit::TextStyle& emptyStyle);

// A word in a colour on a pill of the same colour at low opacity; wraps
// inside the pill when the region is too narrow, to two lines at most.
// Returns the pill.
Rect badge(Context& gtx, const Theme& th, std::string_view text, toolkit::Color c,
           uint8_t backgroundAlpha = 30);

// A circle sizeDp across in the alternate surface colour with the name's first
// character upper-cased ("U" for an empty name) centred on it in the accent
// colour at the base text size. No state, no input.
Rect layoutAvatar(const Theme& th, std::string_view name, int sizeDp);

// The button that leads from a detail screen back to its list: the
// alternate surface, caption-sized contrast text.
toolkit::ButtonStyle BackButtonStyle(const Theme& th);

// A secret shown once (a new token): after the label prefix, one line of
// read-only text to the region's right edge, in the style given, that can be
// selected and copied. box holds the copy it shows; a new secret wipes the
// old one first.
Rect LayoutSecretLine(const Theme& th, std::string_view prefix, toolkit::Editor& box,
                      std::string_view secret, toolkit::TextStyle s);

// What a screen without its own layout yet shows: its title.
Rect LayoutPlaceholder(Context& gtx, const Theme& th, std::string_view title);

}  // namespace zelmora::ui::page

#include <memory>

#include "ui/api/client.h"

namespace zelmora::ui::page {

// What most screens share: a load that the shell requests by Reload and that
// the screen starts when it is next laid out.
struct Loadable : ClientScreen {
  void Reload() override { needLoad = true; }
  bool Busy() const override { return needLoad || loading; }

  bool needLoad = false;
  bool loading = false;
};

// Hands back the steps of a task that reports as it goes (toolkit::Post),
// each landing only while gen keeps the value it had when the poster was
// made, on the UI thread, as the task started.
struct StepPoster {
  const unsigned long* gen;
  unsigned long at;
  void operator()(toolkit::Apply step) const {
    toolkit::Post([gen = gen, at = at, step = std::move(step)] {
      if (*gen == at) step();
    });
  }
};
inline StepPoster postSteps(const unsigned long& gen) {
  return {&gen, gen};
}

// Sign-out: the screen as it was made, but for its client, with its
// generation moved on so that whatever was started for the old user and is
// still on its way is dropped when it lands.
template <class S>
void startOver(S& s, unsigned long S::*gen) {
  S fresh;
  fresh.Client = std::move(s.Client);
  fresh.*gen = s.*gen + 1;
  s = std::move(fresh);
}

}  // namespace zelmora::ui::page
