/*
 * Draws the bar above the current screen. It shows a connection dot and the title, a user name
 * with a Logout button when Username is set, and an action button when action is not empty. The
 * content is laid out first, so that its height is known; only then are the background and bottom
 * border filled to that height. A Logout click is read from logoutBtn and kept in LogoutHit until
 * the shell resets it.
 */
#include "ui/shell/topbar.h"

#include <algorithm>

#include "ui/toolkit/align.h"

namespace zelmora::ui {

using namespace toolkit;
using namespace theme;

Rect Topbar::Layout(Context&, const Theme& th, std::string_view title, std::string_view action) {
  const ImVec2 at = Cursor();
  const float w = Region().Max.x - at.x;
  // The bar's height comes from its content, so the background can be sized only after
  // EndBehindContent measures it.
  BeginBehind();
  Inset({10, 16, 10, 24}, [&] {
    Flex row("##topbar", Axis::Horizontal, Align::Center);
    row.Flexed(1, [&] {
      Flex t("##title", Axis::Horizontal, Align::Center);
      t.Rigid([&] {
        const ImVec2 c = Cursor();
        const float d = Dp(8);
        FillCircle(ImVec2(c.x + d / 2, c.y + d / 2), d / 2, Online ? ColorSuccess : ColorDanger);
        Space(ImVec2(d, d));
      });
      t.Space(10);
      t.Rigid([&] { Label(title, th.Text(th.Base(), ColorText, 600)); });
      t.End();
    });
    if (!Username.empty()) {
      // The click is read before the button is laid out in this frame. It is seen only while a
      // name is shown.
      if (logoutBtn.Clicked()) LogoutHit = true;
      // At most a fixed width, cut with "…": after the weighted title, the
      // name's own region follows from its width of the last frame.
      row.Rigid([&] {
        const TextStyle s = OneLine(th.Text(th.Caption(), ColorTextSubtle));
        // The name's width is its measured width, capped at 240 dp; for example, a name 300 dp
        // wide gets 240.
        Width(std::min(MeasureText(Username, s).x, Dp(240)), [&] { Label(Username, s); });
      });
      row.Space(8);
      row.Rigid([&] {
        ButtonStyle s = th.Button();
        s.Text = th.Text(11, ColorTextMuted);
        s.Background = ColorSurfaceAlt;
        s.Radius = 4;
        s.Inset = Insets::VH(4, 10);
        Button(logoutBtn, "Logout", s);
      });
      row.Space(12);
    }
    if (!action.empty()) {
      row.Rigid([&] {
        ButtonStyle s = th.Button();
        s.Text = th.Text(13, th.ContrastFg);
        s.Background = ColorAccent;
        s.Radius = 6;
        s.Inset = Insets::VH(6, 14);
        Button(actionBtn, action, s);
      });
    }
    row.End();
  });
  const Rect content = EndBehindContent();
  const float h = content.H();
  FillRect(Rect{at, ImVec2(at.x + w, at.y + h)}, ColorSurface);
  // The border is the bar's bottom pixel row, inside the height returned.
  FillRect(Rect{ImVec2(at.x, at.y + h - 1), ImVec2(at.x + w, at.y + h)}, ColorBorder);
  EndBehind();
  return Rect{at, ImVec2(at.x + w, at.y + h)};
}

}  // namespace zelmora::ui
