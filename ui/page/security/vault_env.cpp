// The vault's environment tab: the environment secret as editable rows, and
// its sync to a chosen runner.
#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/page/security/vault.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

// Used as the template rows when the environment secret is not found and as the list in the
// migration guide; this order is the order of the template rows.
const std::array<const char*, 6> envExpectedKeys = {"DB_PASS",          "JWT_SECRET",
                                                    "VAULT_UNSEAL_KEY", "S3_ACCESS_KEY",
                                                    "S3_SECRET_KEY",    "GRAFANA_PASSWORD"};

namespace {

// The button styles are shared by drawing and measuring, so the header's width reserve matches
// what Button draws.
ButtonStyle loadButton(const Theme& th) {
  return ButtonLook(ColorAccent, th.ContrastFg, ButtonCompact);
}
ButtonStyle syncButton(const Theme& th) {
  return ButtonLook(ColorPurple, th.ContrastFg, ButtonCompact);
}
ButtonStyle selectButton(const Theme& th) {
  return ButtonLook(ColorSurfaceAlt, th.ContrastFg, ButtonSmall);
}

// In dp, and scaled through Dp when used.
constexpr float keyColumnDp = 180;

}  // namespace

// Any status other than "busy" or "offline", including "online" or an empty one, shows green.
Color runnerStatusColour(std::string_view status) {
  if (status == "busy") return ColorWarning;
  if (status == "offline") return ColorDanger;
  return ColorSuccess;
}

// ---- input ----------------------------------------------------------------------

void Vault::handleEnvEvents(Context&) {
  EnvTab& t = env;
  // Runners are fetched only when the list is opened and not yet loaded; after a success
  // runnersLoaded stops further fetches, while a failure leaves it clear so the next opening tries
  // again. Closing the list fetches nothing.
  while (t.runnerListBtn.Clicked()) {
    t.showRunnerList = !t.showRunnerList;
    if (!t.showRunnerList || t.runnersLoaded || !Client) continue;
    GoFor(
        session.Take(), [c = Client] { return c->ListRunners(); },
        [this](util::Result<std::vector<api::Runner>> r) {
          if (!r.Ok()) {
            // On failure the runner list stays as it was.
            err = "load runners: " + r.Err;
            return;
          }
          env.runners = std::move(r.Value);
          env.runnersLoaded = true;
        });
  }

  // The click targets are grown to cover every runner before Take checks them for clicks.
  t.runnerBtns.Grow(t.runners.size());
  t.runnerBtns.Take(
      t.runners.size(),
      [&](size_t i) {
        return DrawnRunner{t.runners[i].ID, t.runners[i].Name};
      },
      [&](size_t, const DrawnRunner& r) {
        // The selection takes the ID and name passed with the click, and keeps the name so the
        // header can show it without a lookup; the list closes.
        t.selectedRunner = r.ID;
        t.selectedName = r.Name;
        t.showRunnerList = false;
        debug::Logf("vault", "select_runner", "id=%s name=%s", r.ID, r.Name);
      });

  while (t.loadBtn.Clicked()) {
    if (!VaultClient) continue;
    // Next makes this load the latest, so a slower, older read cannot overwrite the rows.
    GoFor(
        t.loads.Next(), [c = VaultClient] { return c->ReadSecret(envSecretPath); },
        [this](util::Result<api::VaultSecret> r) {
          EnvTab& t = env;
          if (!r.Ok()) {
            err = "env not found in vault: " + r.Err;
            // Only a secret that is not there gives the template to fill in;
            // any other failure keeps what the rows hold, so a save cannot
            // blank a real environment after a timeout.
            if (r.Err.Code != util::ErrorCode::NotFound) return;
            // The template is six keys with empty values and fresh editors; t.secret is left as it
            // was, and err still reports the miss.
            t.keys.assign(envExpectedKeys.begin(), envExpectedKeys.end());
            t.vals.assign(t.keys.size(), std::string());
            t.editors = std::vector<Editor>(t.keys.size());
            return;
          }
          t.keys.clear();
          t.vals.clear();
          std::vector<Editor> eds(r.Value.Data.size());
          size_t i = 0;
          for (const auto& [k, v] : r.Value.Data) {
            t.keys.push_back(k);
            t.vals.push_back(v);
            // Each value editor starts with the stored value; only values are editable, and keys
            // come from the secret.
            eds[i++].Text = v;
          }
          t.editors = std::move(eds);
          // The secret is kept as last found, and the message line is cleared.
          t.secret = std::move(r.Value);
          err.clear();
        });
  }

  while (t.saveBtn.Clicked()) {
    if (!VaultClient) continue;
    std::map<std::string, std::string> data;
    // Only rows with both a key and an editor are written; for example, 6 keys and 7 editors give
    // n = 6. A repeated key keeps the later row's value, so written can be smaller than n.
    const size_t n = std::min(t.keys.size(), t.editors.size());
    for (size_t i = 0; i < n; ++i) data[t.keys[i]] = t.editors[i].Text;
    // Counted before data is moved into the task, for the log line.
    const size_t written = data.size();
    GoFor(
        session.Take(),
        [c = VaultClient, data = std::move(data)] { return c->WriteSecret(envSecretPath, data); },
        [this, written](util::Error e) {
          // On failure the rows keep their edits, so the save can be retried.
          if (!e.empty()) {
            err = e;
            return;
          }
          err.clear();
          debug::Logf("vault", "env_save", "keys=%d", written);
        });
  }

  while (t.syncRunnerBtn.Clicked()) {
    if (!Client) continue;
    // With no runner chosen, the click only sets the message and sends nothing.
    if (t.selectedRunner.empty()) {
      err = "Select a runner first \xE2\x80\x94 click 'Select Runner' to choose";
      continue;
    }
    debug::Logf("vault", "sync_runner", "runner=%s", t.selectedRunner);
    GoFor(
        session.Take(),
        [c = Client, id = t.selectedRunner] {
          return c->TriggerEnvSync(id, envSecretPath, envTargetFile, true);
        },
        [this](util::Result<std::string> r) {
          // Success and failure both land on the message line; on success r.Value fills the
          // message's runner slot.
          if (!r.Ok())
            err = "env-sync failed: " + r.Err;
          else
            err = util::Format("env-sync dispatched to runner %s \xE2\x80\x94 service will restart",
                               r.Value);
        });
  }
}

// ---- drawing --------------------------------------------------------------------

Rect Vault::layoutEnv(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    // The header's height is the taller of the button and the title. The title's Fill reserves
    // both buttons' widths plus the 8 dp gap between them, so the title takes only what is left.
    const float bh = ButtonHeight(loadButton(th));
    const float title = PixelSize(th.Text(th.Title()));
    CenterRow header(std::max(bh, title));
    header.Fill(title,
                ButtonWidth("Load from Vault", loadButton(th)) + Dp(8) +
                    ButtonWidth("Sync to Runner", syncButton(th)),
                [&] { CardTitle(th, "Environment Variables"); });
    header.Item(bh, [&] { Button(env.loadBtn, "Load from Vault", loadButton(th)); });
    header.Gap(8);
    header.Item(bh, [&] { Button(env.syncRunnerBtn, "Sync to Runner", syncButton(th)); });
    header.End();
    Gap(4);
    LineLabel("Path: kv/env/zelmora/production", th.Text(th.Caption(), ColorTextSubtle));
    Gap(8);
    layoutRunnerSelector(gtx, th);
    Gap(12);
    // The hint shows when there are no rows; the list below is still laid out, with zero rows.
    if (env.keys.empty()) {
      Hint(th, "No env vars loaded. Click 'Load from Vault' or add new ones.");
    }
    // Each row fits the taller of the editor text and the body text, plus 6 dp.
    const float h = std::max(PixelSize(th.Editor().Text), PixelSize(th.Text(th.Body())));
    InlineList(static_cast<int>(env.keys.size()), h + Dp(6),
               [&](int i) { layoutEnvRow(gtx, th, static_cast<size_t>(i)); });
    // Save appears only once there are rows to write.
    if (!env.keys.empty()) {
      Gap(12);
      Button(env.saveBtn, "Save to Vault",
             ButtonLook(ColorSuccess, th.ContrastFg, th.ButtonRegular()));
    }
    Gap(20);
    layoutEnvMigrationGuide(gtx, th);
  });
}

Rect Vault::layoutEnvRow(Context&, const Theme& th, size_t i) {
  // The editors grow to reach row i, so every drawn row has a value field even when keys outnumber
  // editors.
  if (env.editors.size() <= i) env.editors.resize(i + 1);
  const std::string key = i < env.keys.size() ? env.keys[i] : std::string();
  const TextStyle keyStyle = th.Text(th.Body(), ColorCyan);
  const float text = PixelSize(keyStyle);
  const float eh = PixelSize(th.Editor().Text);
  // At least 180 dp, wider for a longer key, but never more than half the row.
  const float keyW =
      std::min(std::max(Dp(keyColumnDp), MeasureText(key, keyStyle).x), AvailWidth() / 2);
  CenterRow row(std::max(text, eh));
  const Rect k = row.Item(text, [&] { Width(keyW, [&] { LineLabel(key, keyStyle); }); });
  // The column keeps its width however short the key.
  row.Gap(std::max(0.0f, keyW - k.W()) / Scale() + 8);
  row.Item(text, [&] { Label("=", th.Text(th.Body(), ColorTextSubtle)); });
  row.Gap(8);
  row.Fill(eh, 0, [&] {
    env.editors[i].Submit = false;
    env.editors[i].Secret = true;
    env.editors[i].Layout(th.Editor(), "value");
  });
  return row.End();
}

Rect Vault::layoutRunnerSelector(Context& gtx, const Theme& th) {
  const bool chosen = !env.selectedRunner.empty();
  const CardStyle box{ColorSurfaceAlt, ColorBorder, 6, {10, 14, 10, 14}, true};
  return Behind(
      [&] {
        Inset(box.Inset, [&] {
          // A zero-height spacer of full width makes the box span the row even when its content is
          // narrow.
          Space(ImVec2(AvailWidth(), 0));
          const float text = PixelSize(th.Text(th.Body()));
          const float bh = ButtonHeight(selectButton(th));
          const char* label = env.showRunnerList ? "Hide" : "Select Runner";
          CenterRow header(std::max(text, bh));
          header.Item(text, [&] { Label("Deploy Runner:", th.Text(th.Body(), ColorTextMuted)); });
          header.Gap(10);
          if (chosen) {
            Color dotColour = ColorSuccess;
            // The dot turns to warning only when the chosen runner is in the loaded list with a
            // status other than "online"; a chosen runner not in the list keeps green.
            for (const api::Runner& r : env.runners)
              if (r.ID == env.selectedRunner && r.Status != "online") dotColour = ColorWarning;
            header.Item(Dp(8), [&] { Dot(8, dotColour); });
            header.Gap(6);
            // The button's width is reserved, so the runner name takes only the space left before
            // the button.
            header.Fill(text, ButtonWidth(label, selectButton(th)),
                        [&] { LineLabel(env.selectedName, th.Text(th.Body(), ColorSuccess)); });
          } else {
            header.Fill(text, ButtonWidth(label, selectButton(th)),
                        [&] { LineLabel("not selected", th.Text(th.Body(), ColorWarning)); });
          }
          header.Item(bh, [&] { Button(env.runnerListBtn, label, selectButton(th)); });
          header.End();
          if (!env.showRunnerList) return;
          Gap(8);
          // "No runners connected" shows only after a load that succeeded with no runners; before
          // any load, the open list shows nothing.
          if (env.runnersLoaded && env.runners.empty())
            Label("No runners connected", th.Text(th.Caption(), ColorTextSubtle));
          // The tallest of dot, text and pill, plus 12 dp for the 6 dp top and bottom inset that
          // layoutRunnerRow draws.
          const float rh = std::max({Dp(8), text, PillHeight(th)}) + Dp(12);
          // Starts a new set of drawn rows here, before each layoutRunnerRow records its row with
          // Draw.
          env.runnerBtns.BeginRows();
          InlineList(static_cast<int>(env.runners.size()), rh,
                     [&](int i) { layoutRunnerRow(gtx, th, static_cast<size_t>(i)); });
        });
      },
      [&](const Rect& r) {
        DrawSurface(r, box, nullptr);
        // A 3 dp green strip on the left edge marks that a runner is chosen.
        if (chosen) FillRect(Rect{r.Min, ImVec2(r.Min.x + Dp(3), r.Max.y)}, ColorSuccess);
      });
}

Rect Vault::layoutRunnerRow(Context& gtx, const Theme& th, size_t i) {
  const api::Runner& r = env.runners[i];
  const bool chosen = r.ID == env.selectedRunner;
  const Color sc = runnerStatusColour(r.Status);
  // The row's click target is recorded with the ID and name it shows; handleEnvEvents' Take passes
  // these to the selection.
  Clickable& c = env.runnerBtns.Draw(i, DrawnRunner{r.ID, r.Name});
  return ClickArea(c, 4, [&] {
    Behind(
        [&] {
          Inset({6, 10, 6, 10}, [&] {
            const float text = PixelSize(th.Text(th.Body()));
            CenterRow row(std::max({Dp(8), text, PillHeight(th)}));
            row.Item(Dp(8), [&] { Dot(8, sc); });
            row.Gap(8);
            // The status is cut to BadgeBytes before it is both measured and drawn, so the reserve
            // matches the pill.
            const std::string status = CutBytes(r.Status, BadgeBytes);
            // The reserve is the status pill plus 8 dp, and the BOUND pill when chosen; the name
            // gets the rest of the row.
            float reserve = PillWidth(th, status) + Dp(8);
            if (chosen) reserve += PillWidth(th, "BOUND");
            row.Fill(text, reserve, [&] {
              LineLabel(r.Name, th.Text(th.Body(), chosen ? ColorSuccess : ColorText));
            });
            row.Item(PillHeight(th), [&] { Pill(th, status, sc); });
            row.Gap(8);
            if (chosen) row.Item(PillHeight(th), [&] { Pill(th, "BOUND", ColorSuccess); });
            row.End();
          });
        },
        [&](const Rect& rr) {
          // The chosen tint is drawn first, and the press or hover shade goes on top of it.
          if (chosen) FillRoundRect(rr, Dp(4), WithAlpha(ColorSuccess, 24));
          if (c.Pressed())
            FillRoundRect(rr, Dp(4), WithAlpha(ColorText, 20));
          else if (c.Hovered())
            FillRoundRect(rr, Dp(4), WithAlpha(ColorText, 10));
        });
  });
}

Rect Vault::layoutEnvMigrationGuide(Context&, const Theme& th) {
  return Card(SecPanel(6, {12, 16, 12, 16}), nullptr, [&] {
    LineLabel("Expected .env keys for migration:", th.Text(th.Body(), ColorTextMuted));
    Gap(8);
    for (const char* k : envExpectedKeys) {
      LineLabel(std::string("  ") + k, th.Text(th.Caption(), ColorCyan));
      Gap(2);
    }
    Gap(8);
    TextStyle note = th.Text(th.Caption(), ColorTextSubtle);
    note.Wrap = true;
    // The leading newline leaves a blank line between the key list and the note.
    Label(
        "\nRunner sync protocol: runner receives env-sync job via gRPC stream,\n"
        "fetches secrets from Vault using its ci-read token, writes .env, restarts service.",
        note);
  });
}

}  // namespace zelmora::ui::page
