// The users screen's server modules card.
#include <string>

#include "ui/page/admin/admin.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

const CardStyle modulesCard{theme::ColorSurface, theme::ColorBorder, 8, {18, 20, 18, 20}, true};

// Draws an 8 dp circle in the given colour at the cursor and reserves its space.
Rect dot(Color c) {
  const float d = Dp(8);
  const ImVec2 at = Cursor();
  FillCircle(ImVec2(at.x + d / 2, at.y + d / 2), d / 2, c);
  return Space(ImVec2(d, d));
}

}  // namespace

// No empty text: a server without modules shows the card's title alone.
Notice Admin::modulesNotice() const {
  // Empty until the load has finished, and afterwards only a failed load yields a notice.
  if (!modulesLoaded || modulesErr.empty()) return {};
  return {Notice::Error, modulesErr, "modules"};
}

Rect Admin::layoutModules(Context& gtx, const Theme& th) {
  // Before the first load the card takes no room at all.
  if (!modulesLoaded) return Rect{Cursor(), Cursor()};
  // There is one button per module. Clicks are taken here, before the card is drawn, and each is
  // keyed by the module's name. A click with no client does nothing.
  moduleBtns.Grow(modules.size());
  moduleBtns.Take(
      modules.size(), [&](size_t i) { return modules[i].Name; },
      [&](size_t i, auto&) {
        if (Client) startModuleToggle(modules[i]);
      });

  return Card(modulesCard, nullptr, [&] {
    TextStyle title = th.Text(th.Title(), theme::ColorText, theme::Medium);
    const Notice failed = modulesNotice();
    // A failed load counts nothing: no "(0)" beside its error.
    Label(failed ? std::string("Server Modules")
                 : util::Format("Server Modules (%d)", modules.size()),
          title);
    Gap(12);
    if (failed) {
      LayoutNotice(th, failed, th.Text(th.Body()));
      return;
    }
    moduleBtns.BeginRows();
    for (size_t i = 0; i < modules.size(); ++i) {
      const api::Module& m = modules[i];
      const std::string id = "##module" + std::to_string(i);
      Flex row(id.c_str(), Axis::Horizontal, Align::Center);
      row.Rigid([&] { dot(m.Enabled ? theme::ColorSuccess : theme::ColorTextSubtle); });
      row.Space(10);
      row.Flexed(1, [&] {
        twoLines(m.Name, th.Text(th.Body(), theme::ColorText), 1, m.Description,
                 th.Text(th.Caption(), theme::ColorTextSubtle));
      });
      // The pill appears only for configured modules, so the right side of each row can differ.
      if (m.Configured) {
        row.Rigid([&] { Pill(th, "configured", theme::ColorAccent); });
        row.Space(8);
      }
      row.Rigid([&] {
        // The colour warns: red to disable an enabled module, green to enable a disabled one.
        Button(moduleBtns.Draw(i, m.Name), m.Enabled ? "Disable" : "Enable",
               ButtonLook(m.Enabled ? theme::ColorDanger : theme::ColorSuccess, th.ContrastFg,
                          theme::ButtonSmall));
      });
      row.End();
      Gap(8);
    }
  });
}

}  // namespace zelmora::ui::page
