// The runner-keys card with its one-time registration tokens, and the
// quick-start card.
#include <algorithm>

#include "ui/page/security/parts.h"
#include "ui/page/security/security.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

// All four looks put the contrast foreground on a coloured fill, and revoke is the smaller one,
// matching the SSH card's remove button.
ButtonStyle createButton(const Theme& th) {
  return ButtonLook(ColorAccent, th.ContrastFg, ButtonSmall);
}
ButtonStyle generateButton(const Theme& th) {
  return ButtonLook(ColorSuccess, th.ContrastFg, ButtonSmall);
}
ButtonStyle cancelButton(const Theme& th) {
  return ButtonLook(ColorSurfaceAlt, th.ContrastFg, ButtonSmall);
}
ButtonStyle revokeButton(const Theme& th) {
  return ButtonLook(ColorDanger, th.ContrastFg, 11, 4, Insets::VH(4, 8));
}

// This stacks the body line, 1 dp and the caption line, the same stack layoutRunnerKeyRow draws
// with two LineLabels and Gap(1), so both must change together.
float rowTextHeight(const Theme& th) {
  return PixelSize(th.Text(th.Body())) + Dp(1) + PixelSize(th.Text(th.Caption()));
}

}  // namespace

// Once the box is gone the token is gone, ImGui's copies of it included.
void Security::dropToken() {
  rkToken.clear();
  rkExpires.clear();
  // This runs on create, cancel and sign-out, so a token from an earlier creation does not stay on
  // screen.
  rkTokenBox.Wipe();
}

void Security::handleRunnerKeyClicks() {
  // Each loop drains every click queued this frame, and opening the form drops the last token and
  // empties the name.
  while (rkCreateBtn.Clicked()) {
    showRKForm = true;
    dropToken();
    rkNameEd.Text.clear();
  }
  while (rkCancelBtn.Clicked()) {
    showRKForm = false;
    dropToken();
  }
  while (rkSubmitBtn.Clicked()) {
    if (!Client) continue;
    const std::string name = rkNameEd.Text.empty() ? std::string("runner") : rkNameEd.Text;
    GoFor(
        session.Take(), [c = Client, name] { return c->CreateRunnerToken(name); },
        [this](auto r) {
          // On failure the message goes to err and the form stays open. On success the token and
          // expiry are kept for display, the form closes and needLoad fetches the list with the
          // new key.
          if (!r.Ok()) {
            err = r.Err;
            return;
          }
          rkToken = r.Value.Token;
          rkExpires = r.Value.ExpiresAt;
          showRKForm = false;
          needLoad = true;
        });
  }
  // Grow runs before Take so every listed key has a click state. Take acts only when the row's
  // RunnerID and active flag still equal what was drawn, so a click on a key that a reload revoked
  // or moved is dropped.
  rkRevokeBtns.Grow(runnerKeys.size());
  rkRevokeBtns.Take(
      runnerKeys.size(),
      [&](size_t i) {
        return DrawnRunnerKey{runnerKeys[i].RunnerID, runnerKeyActive(runnerKeys[i].Status)};
      },
      [&](size_t, const DrawnRunnerKey& k) {
        if (!k.Active || !Client) return;
        // The completion sets needLoad whatever the outcome, since it takes no result.
        GoFor(
            session.Take(), [c = Client, id = k.RunnerID] { c->RevokeRunnerKey(id); },
            [this] { needLoad = true; });
      });
}

Rect Security::layoutRunnerKeys(Context& gtx, const Theme& th) {
  // Clicks are handled before drawing, so a token or form change shows in this same frame.
  handleRunnerKeyClicks();
  return Card(SecCard, nullptr, [&] {
    {
      const float bh = ButtonHeight(createButton(th));
      const float title = PixelSize(th.Text(th.Title()));
      CenterRow header(std::max(bh, title));
      header.Fill(title, ButtonWidth("+ Create Token", createButton(th)),
                  [&] { CardTitle(th, util::Format("Runner Keys (%d)", runnerKeys.size())); });
      header.Item(bh, [&] { Button(rkCreateBtn, "+ Create Token", createButton(th)); });
      header.End();
    }
    Gap(12);
    // The token block appears only while a token is held, and the token shows in the secret box
    // and again in the variable line below.
    if (!rkToken.empty()) {
      TextStyle caption = th.Text(th.Caption(), ColorCyan);
      caption.Wrap = true;
      TextStyle ok = th.Text(th.Body(), ColorSuccess);
      ok.Wrap = true;
      Label("Registration token created (copy now, shown once):", ok);
      Gap(4);
      LayoutSecretLine(th, "", rkTokenBox, rkToken, caption);
      Gap(2);
      caption.Col = ColorTextSubtle;
      Label("Expires: " + rkExpires, caption);
      Gap(4);
      caption.Col = ColorTextMuted;
      Label("Set on runner: RUNNER_REGISTRATION_TOKEN=" + rkToken, caption);
      Gap(12);
    }
    if (showRKForm) {
      const float bh = ButtonHeight(generateButton(th));
      const float eh = PixelSize(th.Editor().Text);
      CenterRow form(std::max(bh, eh));
      // The reserve is the 8 dp gap, Generate, the 4 dp gap and Cancel, matching the gaps and
      // buttons placed after the editor.
      const float reserve = Dp(8) + ButtonWidth("Generate", generateButton(th)) + Dp(4) +
                            ButtonWidth("Cancel", cancelButton(th));
      form.Fill(eh, reserve, [&] { rkNameEd.Layout(th.Editor(), "runner name"); });
      form.Gap(8);
      form.Item(bh, [&] { Button(rkSubmitBtn, "Generate", generateButton(th)); });
      form.Gap(4);
      form.Item(bh, [&] { Button(rkCancelBtn, "Cancel", cancelButton(th)); });
      form.End();
      Gap(12);
    }
    if (const Notice n = runnerKeysNotice()) Hint(th, n);
    const float h = std::max({rowTextHeight(th), PillHeight(th), ButtonHeight(revokeButton(th))});
    // Starts this frame's record of drawn rows, and each Draw in layoutRunnerKeyRow adds its row.
    rkRevokeBtns.BeginRows();
    InlineList(static_cast<int>(runnerKeys.size()), h + Dp(8),
               [&](int i) { layoutRunnerKeyRow(gtx, th, static_cast<size_t>(i)); });
  });
}

Rect Security::layoutRunnerKeyRow(Context& gtx, const Theme& th, size_t i) {
  const api::RunnerKey& k = runnerKeys[i];
  const bool active = runnerKeyActive(k.Status);
  const Color c = active ? ColorSuccess : ColorDanger;
  const float bh = ButtonHeight(revokeButton(th));
  CenterRow row(std::max({rowTextHeight(th), PillHeight(th), bh}));
  row.Item(Dp(6), [&] { Dot(6, c); });
  row.Gap(8);
  const std::string status = CutBytes(k.Status, BadgeBytes);
  // The reserved width covers the pill and the 8 dp gap after it, plus Revoke for an active key,
  // so the text column is cut instead.
  float reserve = PillWidth(th, status) + Dp(8);
  if (active) reserve += ButtonWidth("Revoke", revokeButton(th));
  row.Fill(rowTextHeight(th), reserve, [&] {
    LineLabel(k.RunnerName, th.Text(th.Body(), ColorText));
    Gap(1);
    LineLabel(runnerKeyLine(k), th.Text(th.Caption(), ColorTextSubtle));
  });
  row.Item(PillHeight(th), [&] { Pill(th, status, c); });
  row.Gap(8);
  if (active) {
    row.Item(bh, [&] {
      // Only active keys get a Revoke button, so only they have a drawn identity for Take to
      // match.
      Button(rkRevokeBtns.Draw(i, DrawnRunnerKey{k.RunnerID, true}), "Revoke", revokeButton(th));
    });
  }
  return row.End();
}

Rect Security::layoutCodeExamples(Context&, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    CardTitle(th, "Quick Start");
    Gap(12);
    const TextStyle caption = th.Text(th.Caption(), ColorTextMuted);
    const TextStyle code = th.Text(th.Caption(), ColorCyan);
    LineLabel("Clone repo via SSH:", caption);
    Gap(4);
    LineLabel("git clone ssh://git@<host>:2222/<owner>/<repo>.git", code);
    Gap(12);
    LineLabel("Connect a runner:", caption);
    Gap(4);
    LineLabel("./zelmora-runner --connect <host>:9000", code);
  });
}

}  // namespace zelmora::ui::page
