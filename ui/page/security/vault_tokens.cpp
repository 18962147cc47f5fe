// The vault's Tokens tab (token creation and the built-in policies) and its
// Audit tab.
#include <algorithm>

#include "ui/page/security/parts.h"
#include "ui/page/security/vault.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

// Name, description and colour of each built-in policy, listed in order by layoutPoliciesInfo.
const std::array<policyInfo, 6> vaultPolicies = {{
    {"admin", "Full access \xE2\x80\x94 sudo on all paths", ColorDanger},
    {"ci-read", "CI runner \xE2\x80\x94 read cicd/*, env/*, pki/*", ColorSuccess},
    {"env-write", "Read + write env/* variables", ColorWarning},
    {"devops", "Full cicd/*, ssh/*, env/*, pki/*", ColorAccent},
    {"ai-agent", "Read ai/* and env/* secrets", ColorPurple},
    {"readonly", "Read + list all kv/*, sys/audit", ColorTextSubtle},
}};

namespace {

ButtonStyle headerButton(const Theme& th) {
  return ButtonLook(ColorAccent, th.ContrastFg, ButtonCompact);
}
// layoutMessage compares err against this prefix plus the new token to tell whether the message
// still reports that token.
const char* const tokenCreated = "Token created: ";
// Maximum byte length of an audit timestamp, passed to CutUTF8.
constexpr size_t auditTimeBytes = 19;

}  // namespace

// Splits on commas and trims each piece, so "ci-read, env-write" gives {"ci-read", "env-write"}.
// If the split yields nothing, one empty string is returned so the list is never empty.
std::vector<std::string> splitPolicies(std::string_view text) {
  std::vector<std::string> out = util::Split(text, ",");
  if (out.empty()) out.emplace_back();
  for (auto& p : out) p = util::Trim(p);
  return out;
}

// list is shown in warning, write in success and delete in danger; any other operation, such as
// read, is shown in accent.
Color auditOpColour(std::string_view op) {
  if (op == "list") return ColorWarning;
  if (op == "write") return ColorSuccess;
  if (op == "delete") return ColorDanger;
  return ColorAccent;
}

// ---- input ----------------------------------------------------------------------

void Vault::handleTokenEvents(Context&) {
  // The header button, labelled "+ New Token" or "Cancel", toggles the form.
  TokensTab& t = tokens;
  while (t.cancelBtn.Clicked()) t.showNew = !t.showNew;
  while (t.createBtn.Clicked()) {
    // Create only acts while the form is shown and a client exists.
    if (!t.showNew || !VaultClient) continue;
    // An empty name sets the error and consumes the click without starting a request.
    if (t.nameEd.Text.empty()) {
      err = "Token name is required";
      continue;
    }
    GoFor(
        session.Take(),
        [c = VaultClient, name = t.nameEd.Text, project = t.projEd.Text,
         policies = splitPolicies(t.policyEd.Text),
         ttl = t.ttlEd.Text] { return c->CreateToken(name, project, policies, ttl); },
        [this](util::Result<std::string> r) {
          if (!r.Ok()) {
            err = r.Err;
            return;
          }
          // The identifier is shown to the user on this screen only.
          err = tokenCreated + r.Value;
          // newToken is kept for layoutMessage; the form closes and all four editors reset.
          TokensTab& t = tokens;
          t.newToken = r.Value;
          t.showNew = false;
          t.nameEd = Editor{};
          t.projEd = Editor{};
          t.policyEd = Editor{};
          t.ttlEd = Editor{};
        });
  }
}

void Vault::handleAuditEvents(Context&) {
  while (audit.refreshBtn.Clicked()) loadAudit(audit.pathEd.Text, true);
}

// Clears the token string and wipes its selectable box together.
void Vault::TokensTab::DropNewToken() {
  newToken.clear();
  newTokenBox.Wipe();
}

// ---- drawing --------------------------------------------------------------------

// The screen's message line. While it reports a new token the token can be
// selected; another message puts an end to it.
void Vault::layoutMessage(const Theme& th) {
  TokensTab& t = tokens;
  // Once err holds anything other than the creation message, the token is dropped and cannot come
  // back.
  if (!t.newToken.empty() && err != tokenCreated + t.newToken) t.DropNewToken();
  if (t.newToken.empty()) {
    ReservedLine(err, ErrorTextStyle(th, th.Body()), 0, 12);
    return;
  }
  LayoutSecretLine(th, tokenCreated, t.newTokenBox, t.newToken, th.Text(th.Body(), ColorDanger));
  Gap(12);
}

Rect Vault::layoutTokens(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    ButtonStyle b = headerButton(th);
    const char* label = tokens.showNew ? "Cancel" : "+ New Token";
    // One button both opens and cancels the form; while the form is open it turns to the alternate
    // surface colour and reads "Cancel".
    if (tokens.showNew) b.Background = ColorSurfaceAlt;
    const float bh = ButtonHeight(b);
    const float title = PixelSize(th.Text(th.Title()));
    CenterRow header(std::max(bh, title));
    header.Fill(title, ButtonWidth(label, b), [&] { CardTitle(th, "Access Tokens"); });
    header.Item(bh, [&] { Button(tokens.cancelBtn, label, b); });
    header.End();
    Gap(12);
    if (tokens.showNew) {
      layoutNewTokenForm(gtx, th);
      Gap(12);
    }
    layoutPoliciesInfo(gtx, th);
    Gap(12);
    // The hint shows only while the token list is empty.
    if (tokens.list.empty())
      LineLabel("Use token lookup to view active tokens", th.Text(th.Body(), ColorTextSubtle));
  });
}

Rect Vault::layoutNewTokenForm(Context&, const Theme& th) {
  return Card(SecPanel(6, {12, 16, 12, 16}), nullptr, [&] {
    const std::pair<Editor*, const char*> fields[] = {
        {&tokens.nameEd, "Token name (e.g. ci-runner-prod)"},
        {&tokens.projEd, "Project ID (optional)"},
        {&tokens.policyEd, "Policies (comma-separated: ci-read,env-write)"},
        {&tokens.ttlEd, "TTL (e.g. 24h, 720h)"},
    };
    for (const auto& [ed, hint] : fields) {
      // Submit is turned off on every field each frame.
      ed->Submit = false;
      ed->Layout(th.Editor(), hint);
      Gap(8);
    }
    Button(tokens.createBtn, "Create Token",
           ButtonLook(ColorSuccess, th.ContrastFg, 12, 4, Insets::VH(6, 16)));
  });
}

Rect Vault::layoutPoliciesInfo(Context& gtx, const Theme& th) {
  return Card(SecPanel(6, {12, 16, 12, 16}), nullptr, [&] {
    LineLabel("Built-in Policies", th.Text(th.Body(), ColorTextMuted));
    Gap(8);
    const float text = PixelSize(th.Text(th.Caption()));
    for (const policyInfo& p : vaultPolicies) {
      CenterRow row(std::max(text, PillHeight(th)));
      row.Item(PillHeight(th), [&] { Pill(th, p.name, p.color); });
      row.Gap(8);
      row.Fill(text, 0, [&] { LineLabel(p.desc, th.Text(th.Caption(), ColorTextSubtle)); });
      row.End();
      Gap(4);
    }
  });
}

Rect Vault::layoutAudit(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    CardTitle(th, "Audit Log");
    Gap(12);
    const float bh = ButtonHeight(headerButton(th));
    const float eh = PixelSize(th.Editor().Text);
    CenterRow filter(std::max(bh, eh));
    // The filter editor fills the width left after the Refresh button and its gap.
    filter.Fill(eh, Dp(8) + ButtonWidth("Refresh", headerButton(th)), [&] {
      audit.pathEd.Submit = false;
      audit.pathEd.Layout(th.Editor(), "Filter by path (optional)");
    });
    filter.Gap(8);
    filter.Item(bh, [&] { Button(audit.refreshBtn, "Refresh", headerButton(th)); });
    filter.End();
    Gap(12);
    // With no entries, the label shows and the list draws zero rows.
    if (audit.entries.empty()) Label("No audit entries", th.Text(th.Body(), ColorTextSubtle));
    // The row height is at least the 6-unit dot, the body text and the pill.
    const float h = std::max({Dp(6), PixelSize(th.Text(th.Body())), PillHeight(th)});
    InlineList(static_cast<int>(audit.entries.size()), h + Dp(6),
               [&](int i) { layoutAuditRow(gtx, th, static_cast<size_t>(i)); });
  });
}

Rect Vault::layoutAuditRow(Context& gtx, const Theme& th, size_t i) {
  const api::VaultAuditEntry& e = audit.entries[i];
  const TextStyle time = th.Text(th.Caption(), ColorTextSubtle);
  // The timestamp is cut to auditTimeBytes before it is measured, so the measured width matches
  // what is drawn.
  const std::string at = util::CutUTF8(e.At, auditTimeBytes);
  const float text = PixelSize(th.Text(th.Body()));
  CenterRow row(std::max({Dp(6), text, PillHeight(th)}));
  row.Item(Dp(6), [&] { Dot(6, e.Success ? ColorSuccess : ColorDanger); });
  row.Gap(8);
  row.Item(PillHeight(th),
           [&] { Pill(th, CutBytes(e.Operation, BadgeBytes), auditOpColour(e.Operation)); });
  row.Gap(8);
  // The path fills what remains after the timestamp's width and an 8 gap.
  row.Fill(text, MeasureText(at, time).x + Dp(8),
           [&] { LineLabel(e.Path, th.Text(th.Body(), ColorText)); });
  row.Gap(8);
  row.Item(PixelSize(time), [&] { Label(at, time); });
  return row.End();
}

}  // namespace zelmora::ui::page
