/*
 * Drives the vault page each frame: Layout starts a pending status check, drains the tab, seal and
 * per-tab clicks, then draws the message line, the health row, the tab bar, and either the sealed
 * card or the chosen tab's body. Background calls run through GoFor with a session ticket or a
 * tab's Turn ticket, and their callbacks write health, healthErr, err and tab data back onto the
 * page. Setting needLoad is how an unseal or seal asks for a fresh status check, and loading keeps
 * at most one check running. SignOut resets the page through startOver but keeps the vault client.
 */
#include "ui/page/security/vault.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/page/security/security.h"
#include "ui/toolkit/align.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

// Indexed by tab: 0 Secrets, 1 Environment, 2 Tokens, 3 Audit. Layout's switch and loadTabData
// rely on this order, and tabBtns has the same four entries.
constexpr std::array<const char*, 4> tabLabels = {"Secrets", "Environment", "Tokens", "Audit"};

// A fresh field: ImGui keys an editor's edit buffer by its identity, so a new
// one cannot show what the old one held.
Editor freshEditor() {
  return Editor{};
}

}  // namespace

Rect vaultMetricCard(Context& gtx, const Theme& th, std::string_view label, std::string_view value,
                     std::string_view sub, Color c) {
  return secMetricCard(gtx, th, label, value, sub, c);
}

// The vault client is taken from c before c is moved into Client; in the other order the call
// would go through a moved-from pointer.
void Vault::Connect(std::shared_ptr<api::Client> c) {
  VaultClient = c->NewVaultClient();
  Client = std::move(c);
}

void Vault::SignOut() {
  // Overwritten before they are freed: the key, the values typed and a new token.
  tokens.DropNewToken();
  unsealEd.Forget();
  secrets.newValEd.Forget();
  // Both the secret value rows and the environment value rows are wiped, since both can hold typed
  // secret values.
  for (auto* eds : {&secrets.valEditors, &env.editors})
    for (Editor& e : *eds) e.Forget();
  // The vault client is held aside across startOver and put back, so the page stays connected
  // while every other field returns to its start-up state.
  std::shared_ptr<api::VaultClient> vault = std::move(VaultClient);
  startOver(*this);
  VaultClient = std::move(vault);
}

// ---- layout ---------------------------------------------------------------------

Rect Vault::Layout(Context& gtx, const Theme& th) {
  // Runs before input handling, so a needLoad set by an earlier frame's unseal or seal result
  // starts its check on this frame.
  startHealthLoad();
  for (size_t i = 0; i < tabBtns.size(); ++i) {
    // The while drains every click queued since the last frame, and each click re-selects the tab
    // and starts its load again.
    while (tabBtns[i].Clicked()) {
      tab = static_cast<int>(i);
      loadTabData();
    }
  }
  handleSealClicks();
  handleSecretEvents(gtx);
  handleTokenEvents(gtx);
  handleEnvEvents(gtx);
  handleAuditEvents(gtx);

  unsealEd.Mask = true;
  return Inset(ContentInset, [&] {
    Scroll("##vault", ImVec2(0, 0), [&] {
      layoutMessage(th);
      layoutHealth(gtx, th);
      Gap(16);
      layoutTabs(gtx, th);
      Gap(16);
      // A sealed vault hides every tab's body behind the unseal card, whatever tab is chosen; the
      // tab bar is still drawn and can still switch tabs.
      if (health && health->Sealed) {
        layoutSealed(gtx, th);
        return;
      }
      switch (tab) {
        case 0:
          layoutSecrets(gtx, th);
          break;
        case 1:
          layoutEnv(gtx, th);
          break;
        case 2:
          layoutTokens(gtx, th);
          break;
        // Any tab value other than 0, 1 or 2 draws the Audit tab.
        default:
          layoutAudit(gtx, th);
          break;
      }
    });
  });
}

SealLook sealLook(const std::optional<api::VaultHealth>& health, bool checkFailed) {
  // A state read before the failure may no longer hold.
  if (checkFailed) return {"Unknown", "status check failed", ColorDanger};
  if (!health) return {"Loading...", "vault state", ColorTextSubtle};
  if (health->Sealed) return {"Sealed", "vault state", ColorWarning};
  return {"Unsealed", "vault state", ColorSuccess};
}

Rect Vault::layoutHealth(Context& gtx, const Theme& th) {
  // A non-empty healthErr means the last check failed, which makes the card read "Unknown" even
  // while an older health is still held.
  const SealLook status = sealLook(health, !healthErr.empty());
  const std::string version = health ? health->Version : std::string("-");
  Flex row("##vault_health", Axis::Horizontal, Align::Start);
  row.Flexed(1, [&] {
    Inset({0, 6, 0, 0},
          [&] { vaultMetricCard(gtx, th, "Status", status.Value, status.Sub, status.Colour); });
  });
  row.Flexed(1, [&] {
    Inset({0, 3, 0, 3},
          [&] { vaultMetricCard(gtx, th, "Version", version, "engine", ColorAccent); });
  });
  row.Flexed(1, [&] {
    Inset({0, 0, 0, 6}, [&] {
      // The seal control replaces the third card only when the vault is known to be unsealed;
      // while loading or sealed, the encryption card shows.
      if (health && !health->Sealed)
        layoutSealControl(gtx, th);
      else
        vaultMetricCard(gtx, th, "Encryption", "AES-256-GCM", "PBKDF2 derive", ColorPurple);
    });
  });
  return row.End();
}

Rect Vault::layoutSealControl(Context&, const Theme& th) {
  const CardStyle style{ColorSurface, ColorBorder, 8, {14, 16, 14, 16}, true};
  return Card(style, nullptr, [&] {
    const TextStyle caption = th.Text(th.Caption(), ColorTextSubtle);
    LineLabel("Seal Vault", caption);
    Gap(4);
    LineLabel("Wipes master key from memory", caption);
    Gap(8);
    Button(sealBtn, "Seal Now", ButtonLook(ColorWarning, th.ContrastFg, 12, 4, Insets::VH(6, 16)));
  });
}

Rect Vault::layoutTabs(Context&, const Theme& th) {
  Flex row("##vault_tabs", Axis::Horizontal, Align::Start);
  for (size_t i = 0; i < tabLabels.size(); ++i) {
    const bool selected = static_cast<int>(i) == tab;
    row.Rigid([&] {
      const CardStyle style{
          selected ? ColorSurfaceAlt : ColorSurface, Transparent, 6, {8, 16, 8, 16}, false};
      Clickable& c = tabBtns[i];
      ClickArea(c, style.Radius, [&] {
        Behind(
            [&] {
              Inset(style.Inset, [&] {
                Label(tabLabels[i], th.Text(th.Body(), selected ? ColorAccent : ColorTextMuted));
              });
            },
            [&](const Rect& r) {
              DrawSurface(r, style, &c);
              // A 2 dp accent strip along the bottom edge marks the selected tab.
              if (selected) FillRect(Rect{ImVec2(r.Min.x, r.Max.y - Dp(2)), r.Max}, ColorAccent);
            });
      });
    });
    row.Space(4);
  }
  return row.End();
}

Rect Vault::layoutSealed(Context&, const Theme& th) {
  const CardStyle style{ColorSurface, Transparent, 12, {24, 28, 24, 28}, true};
  return Card(style, nullptr, [&] {
    LineLabel("Vault is Sealed", th.Text(th.Title(), ColorWarning, Medium));
    Gap(8);
    TextStyle s = th.Text(th.Body(), ColorTextMuted);
    s.Wrap = true;
    Label("Enter the unseal key to decrypt secrets.", s);
    Gap(16);
    unsealEd.Mask = true;
    unsealEd.Submit = false;
    unsealEd.Layout(th.Editor(), "Unseal key...");
    Gap(12);
    Button(unsealBtn, "Unseal",
           ButtonLook(ColorAccent, th.ContrastFg, th.Body(), 6, Insets::VH(8, 24)));
  });
}

Notices Vault::DebugNotices() const {
  Notices out;
  // A new token's line is a secret, not a notice.
  if (!err.empty() && tokens.newToken.empty()) out.push_back({Notice::Error, err, "message"});
  // The list's notice is reported only where the list is actually drawn: vault not sealed, Secrets
  // tab, and no secret open.
  const bool listShown = !(health && health->Sealed) && tab == 0 && !secrets.current;
  // While a listing is on its way, no notice is reported, so a list still loading does not pass
  // for an empty one.
  if (listShown && !listPending())
    if (Notice n = secretsNotice()) out.push_back(std::move(n));
  return out;
}

// ---- input ----------------------------------------------------------------------

void Vault::handleSealClicks() {
  while (unsealBtn.Clicked()) {
    // With no client or an empty key the click is ignored; continue still lets the loop drain the
    // remaining clicks.
    if (!VaultClient || unsealEd.Text.empty()) continue;
    // The key is copied into the task when clicked, so later edits to the field do not change what
    // is sent.
    GoFor(
        session.Take(), [c = VaultClient, key = unsealEd.Text] { return c->Unseal(key); },
        [this](util::Error e) {
          if (!e.empty()) {
            // On failure the typed key stays in the field so it can be corrected.
            err = e;
            return;
          }
          // On success the field is replaced by a fresh editor so the key leaves its edit buffer,
          // and Mask is set again on the new one; needLoad makes the next frame re-read the
          // status, which takes the page out of the sealed card.
          unsealEd = freshEditor();
          unsealEd.Mask = true;
          needLoad = true;
        });
  }
  while (sealBtn.Clicked()) {
    if (!VaultClient) continue;
    GoFor(
        session.Take(), [c = VaultClient] { return c->Seal(); },
        [this](util::Error e) {
          if (!e.empty())
            err = e;
          else
            needLoad = true;
        });
  }
}

void Vault::loadTabData() {
  // Only Secrets and Audit fetch on selection; Environment and Tokens start nothing here.
  if (!VaultClient) return;
  if (tab == 0) loadSecretPaths();
  // The tab's own fetch uses an empty path and passes false, so it leaves the message line as it
  // is.
  if (tab == 3) loadAudit("", false);
}

// ---- background -----------------------------------------------------------------

void Vault::startHealthLoad() {
  // At most one status check runs; a needLoad set while one is running waits, and starts on the
  // first frame after loading clears.
  if (!needLoad || loading || !VaultClient) return;
  loading = true;
  needLoad = false;
  // Lands only in its session: a sign-out meanwhile cleared the flag, which a
  // load of the new session may hold by now. A Reload does not void it; the
  // load asked for starts once it has ended.
  GoFor(
      session.Take(), [c = VaultClient] { return c->Health(); },
      [this](util::Result<api::VaultHealth> r) {
        loading = false;
        // Every result overwrites healthErr, so a success clears it and the Status card leaves
        // "Unknown".
        healthErr = r.Err;
        if (r.Ok()) {
          health = r.Value;
          err.clear();
          // An open vault's folder is listed once a session without a click on
          // "Secrets", so that a first visit does not pass for an empty vault.
          if (!health->Sealed && tab == 0 && !secrets.listedSinceSignIn) loadSecretPaths();
        } else {
          // On failure health keeps the last state read, and err takes the same error for the
          // message line.
          err = r.Err;
        }
        debug::Logf("vault", "health", "sealed=%v err=%s", r.Ok() && r.Value.Sealed, err);
      });
}

void Vault::loadAudit(const std::string& path, bool clearErr) {
  if (!VaultClient) return;
  // The path is captured by value in the task, and Next makes this listing the latest.
  GoFor(
      audit.loads.Next(), [c = VaultClient, path] { return c->ListAudit(path); },
      [this, clearErr](util::Result<std::vector<api::VaultAuditEntry>> r) {
        if (!r.Ok()) {
          err = r.Err;
          return;
        }
        // Entries are replaced only on success; a failed listing leaves the previous entries in
        // place.
        audit.entries = std::move(r.Value);
        if (clearErr) err.clear();
      });
}

void Vault::PublishState(DebugState& m) const {
  // The count is of the folder currently listed, taken from secrets.paths.
  m["secrets"] = Figure(SecretCount());
}

void Vault::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("panel", "vault", {{"secrets", std::to_string(SecretCount())}}));
}

void Vault::PublishDetail(DebugState&, DebugNodes& nodes) const {
  // Uses the same sealLook inputs as layoutHealth, so the published texts match the drawn Status
  // card.
  const SealLook status = sealLook(health, !healthErr.empty());
  nodes.push_back(
      DebugNode("metric", "vault_status",
                {{"value", std::string(status.Value)}, {"sub", std::string(status.Sub)}}));
}

}  // namespace zelmora::ui::page
