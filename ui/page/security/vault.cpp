#include "ui/page/security/vault.h"

#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/page/security/security.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/background.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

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

void Vault::Connect(std::shared_ptr<api::Client> c) {
  VaultClient = c->NewVaultClient();
  GRPCClient = std::move(c);
}

void Vault::SignOut() {
  // Overwritten before they are freed: the key, the values typed and a new token.
  dropNewToken();
  unsealEd.Forget();
  newValEd.Forget();
  for (auto* eds : {&valEditors, &envEditors})
    for (Editor& e : *eds) e.Forget();
  Vault fresh;
  fresh.VaultClient = std::move(VaultClient);
  fresh.GRPCClient = std::move(GRPCClient);
  fresh.session = session + 1;
  // Kept rising, so that no late reply of the old session matches a new one.
  fresh.listSeq = listSeq;
  fresh.readSeq = readSeq;
  fresh.envSeq = envSeq;
  fresh.auditSeq = auditSeq;
  *this = std::move(fresh);
}

// ---- layout ---------------------------------------------------------------------

Rect Vault::Layout(Context& gtx, const Theme& th) {
  startHealthLoad();
  for (size_t i = 0; i < tabBtns.size(); ++i) {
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
  if (!err.empty() && newToken.empty()) out.push_back({Notice::Error, err, "message"});
  const bool listShown = !(health && health->Sealed) && tab == 0 && !currentSecret;
  if (listShown && !listPending())
    if (Notice n = secretsNotice()) out.push_back(std::move(n));
  return out;
}

// ---- input ----------------------------------------------------------------------

void Vault::handleSealClicks() {
  while (unsealBtn.Clicked()) {
    if (!VaultClient || unsealEd.Text.empty()) continue;
    Go([c = VaultClient, key = unsealEd.Text, s = session, this]() -> Apply {
      auto e = c->Unseal(key);
      return [this, s, e = std::move(e)] {
        if (s != session) return;
        if (!e.empty()) {
          err = e;
          return;
        }
        unsealEd = freshEditor();
        unsealEd.Mask = true;
        needLoad = true;
      };
    });
  }
  while (sealBtn.Clicked()) {
    if (!VaultClient) continue;
    Go([c = VaultClient, s = session, this]() -> Apply {
      auto e = c->Seal();
      return [this, s, e = std::move(e)] {
        if (s != session) return;
        if (!e.empty())
          err = e;
        else
          needLoad = true;
      };
    });
  }
}

void Vault::loadTabData() {
  if (!VaultClient) return;
  if (tab == 0) loadSecretPaths();
  if (tab == 3) loadAudit("", false);
}

// ---- background -----------------------------------------------------------------

void Vault::startHealthLoad() {
  if (!needLoad || loading || !VaultClient) return;
  loading = true;
  needLoad = false;
  Go([c = VaultClient, s = session, this]() -> Apply {
    auto r = c->Health();
    return [this, s, r = std::move(r)] {
      // A sign-out meanwhile already cleared the flag, which a load of the new
      // session may hold by now.
      if (s != session) return;
      loading = false;
      healthErr = r.Err;
      if (r.Ok()) {
        health = r.Value;
        err.clear();
        // An open vault's folder is listed once a session without a click on
        // "Secrets", so that a first visit does not pass for an empty vault.
        if (!health->Sealed && tab == 0 && !listedSinceSignIn) loadSecretPaths();
      } else {
        err = r.Err;
      }
      debug::Logf("vault", "health", "sealed=%v err=%s", r.Ok() && r.Value.Sealed, err);
    };
  });
}

void Vault::loadAudit(const std::string& path, bool clearErr) {
  if (!VaultClient) return;
  const unsigned long seq = ++auditSeq;
  Go([c = VaultClient, path, seq, clearErr, s = session, this]() -> Apply {
    auto r = c->ListAudit(path);
    return [this, s, seq, clearErr, r = std::move(r)]() mutable {
      if (s != session || seq != auditSeq) return;
      if (!r.Ok()) {
        err = r.Err;
        return;
      }
      auditEntries = std::move(r.Value);
      if (clearErr) err.clear();
    };
  });
}

void Vault::PublishState(DebugState& m) const {
  m["secrets"] = Figure(SecretCount());
}

void Vault::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("panel", "vault", {{"secrets", std::to_string(SecretCount())}}));
}

void Vault::PublishDetail(DebugState&, DebugNodes& nodes) const {
  const SealLook status = sealLook(health, !healthErr.empty());
  nodes.push_back(
      DebugNode("metric", "vault_status",
                {{"value", std::string(status.Value)}, {"sub", std::string(status.Sub)}}));
}

}  // namespace zelmora::ui::page
