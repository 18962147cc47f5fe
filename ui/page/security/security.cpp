/*
 * Runs the security screen. Layout starts a pending load, drains editor submits and button clicks
 * and handles SSH key removals. It then draws either the add-key form or a scrolling page of
 * metric cards, settings, mTLS keys, SSH keys, runner keys and quick start. One background task
 * fetches the three key lists together, and its completion replaces them with their errors and
 * clears loading. Adds and removals also run in the background and set needLoad, so the next
 * frame's Layout fetches again, and each list's Notice decides what its card says and feeds
 * DebugNotices.
 */
#include "ui/page/security/security.h"

#include <algorithm>
#include <array>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/format.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

// These are fixed rows for the settings card, and every entry here is active, so each row shows
// ON.
constexpr std::array<secSetting, 6> settings = {{
    {"mTLS Authentication", "Peer-to-peer keys \xC2\xB7 Trust on First Use", true},
    {"Rate Limiting", "Token Bucket \xC2\xB7 100 rps \xC2\xB7 burst 20", true},
    {"Circuit Breaker", "DB timeout >100ms \xE2\x86\x92 reject new requests", true},
    {"MaxConcurrentStreams", "Limit 1000 concurrent gRPC streams", true},
    {"Web UI (gRPC-Gateway)", "HTTP facade on port 8080", true},
    {"Graph Audit", "Every call \xE2\x86\x92 edge in SurrealDB for AI", true},
}};

// Fingerprints are cut to these byte counts before display, and CutBytes adds three dots, so an
// SSH caption can reach 50 bytes.
constexpr size_t sshFingerprintBytes = 47;
constexpr size_t mtlsFingerprintBytes = 30;

ButtonStyle removeButton(const Theme& th) {
  return ButtonLook(ColorDanger, th.ContrastFg, 11, 4, Insets::VH(4, 8));
}
ButtonStyle formButton(const Theme& th, Color bg) {
  return ButtonLook(bg, th.ContrastFg, th.ButtonRegular());
}

// Two lines, a name and a caption below it, 1 dp apart.
float twoLines(const Theme& th) {
  return PixelSize(th.Text(th.Body())) + Dp(1) + PixelSize(th.Text(th.Caption()));
}

void twoLineColumn(const Theme& th, std::string_view first, std::string_view second) {
  LineLabel(first, th.Text(th.Body(), ColorText));
  Gap(1);
  LineLabel(second, th.Text(th.Caption(), ColorTextSubtle));
}

Rect formLabel(const Theme& th, std::string_view text) {
  return Label(text, th.Text(th.Body(), ColorTextMuted));
}

}  // namespace

// ---- pure helpers -----------------------------------------------------------------

Color mtlsTypeColour(std::string_view type) {
  if (type == "ai") return ColorPurple;
  if (type == "runner") return ColorSuccess;
  return ColorAccent;
}

bool runnerKeyActive(std::string_view status) {
  // Only the exact word active counts, so any other status, empty included, gets the danger colour
  // and no Revoke button.
  return status == "active";
}

std::string runnerKeyLine(const api::RunnerKey& k) {
  // Example: fingerprint ab12 with no last-auth time gives fp:ab12, and with LastAuthAt 2h it
  // gives fp:ab12  last:2h.
  std::string s = "fp:" + k.Fingerprint;
  if (!k.LastAuthAt.empty()) s += "  last:" + k.LastAuthAt;
  return s;
}

Rect secMetricCard(Context&, const Theme& th, std::string_view label, std::string_view value,
                   std::string_view sub, Color valueColour) {
  const CardStyle style{ColorSurface, ColorBorder, 8, {14, 16, 14, 16}, true};
  return Card(style, nullptr, [&] {
    LineLabel(label, th.Text(th.Caption(), ColorTextSubtle));
    Gap(4);
    LineLabel(value, th.Text(th.Headline(), valueColour));
    Gap(2);
    LineLabel(sub, th.Text(th.Caption(), ColorTextMuted));
  });
}

// ---- layout ---------------------------------------------------------------------

void Security::ShowAddForm() {
  showForm = true;
  err.clear();
  nameEd.Text.clear();
  keyEd.Text.clear();
}

void Security::SignOut() {
  // The token is wiped before startOver resets the rest of the screen's state.
  dropToken();  // overwritten, not just freed
  startOver(*this);
}

Rect Security::Layout(Context& gtx, const Theme& th) {
  // The load starts first, so a needLoad set by a completion in an earlier frame is acted on
  // before anything is drawn.
  startLoad();
  nameEd.Submit = true;
  keyEd.Submit = true;
  // The add form's editors report submits, and the runner name editor is set not to.
  rkNameEd.Submit = false;
  // A submit in the key editor adds the key only while the form is open, and submits from the name
  // editor are drained with no action.
  while (keyEd.Submitted())
    if (showForm) doAddKey();
  while (nameEd.Submitted()) {
  }
  // Add acts like a key submit, and Cancel hides the form but leaves its text, which ShowAddForm
  // clears on the next open.
  while (addBtn.Clicked())
    if (showForm) doAddKey();
  while (cancelBtn.Clicked()) showForm = false;
  // Removals use click states recorded when the rows were last drawn, before this frame draws them
  // again.
  handleKeyRemovals();
  return Inset(ContentInset, [&] {
    if (showForm)
      layoutAddForm(gtx, th);
    else
      layoutMain(gtx, th);
  });
}

void Security::handleKeyRemovals() {
  delBtns.Grow(sshKeys.size());
  // Take compares each clicked row's current key ID with the ID drawn there, so after a reload
  // that moved keys the click is dropped instead of deleting another key.
  delBtns.Take(
      sshKeys.size(), [&](size_t i) { return sshKeys[i].ID; },
      [&](size_t, const std::string& id) {
        debug::Logf("security", "delete_key", "id=%s", id);
        if (!Client) return;
        // The completion reloads whatever the result, which is not examined.
        GoFor(
            session.Take(), [c = Client, id] { c->DeleteSSHKey(id); }, [this] { needLoad = true; });
      });
}

Rect Security::layoutMain(Context& gtx, const Theme& th) {
  Rect r;
  Scroll("##security", ImVec2(0, 0), [&] {
    r = Box([&] {
      ReservedLine(err, ErrorTextStyle(th, th.Body()), 0, 12);
      layoutMetrics(gtx, th);
      Gap(16);
      Flex row("##settings_mtls", Axis::Horizontal, Align::Start);
      row.Flexed(1, [&] { Inset({0, 8, 0, 0}, [&] { layoutSettings(gtx, th); }); });
      row.Flexed(1, [&] { Inset({0, 0, 0, 8}, [&] { layoutMTLSKeys(gtx, th); }); });
      row.End();
      Gap(16);
      layoutSSHKeys(gtx, th);
      Gap(16);
      layoutRunnerKeys(gtx, th);
      Gap(16);
      layoutCodeExamples(gtx, th);
    });
  });
  return r;
}

Rect Security::layoutAddForm(Context&, const Theme& th) {
  const CardStyle style{ColorSurface, ColorBorder, 12, {24, 28, 24, 28}, true};
  return Center("##addkey", [&] {
    Width(std::min(Dp(500), AvailWidth()), [&] {
      Card(style, nullptr, [&] {
        CardTitle(th, "Add SSH Key");
        Gap(16);
        formLabel(th, "Name");
        Gap(4);
        nameEd.Layout(th.Editor(), "my-laptop");
        Gap(12);
        formLabel(th, "Public Key");
        Gap(4);
        keyEd.Layout(th.Editor(), "ssh-ed25519 AAAA...");
        Gap(16);
        Flex row("##addkey_buttons", Axis::Horizontal, Align::Center);
        row.Rigid([&] { Button(cancelBtn, "Cancel", formButton(th, ColorSurfaceAlt)); });
        row.Space(8);
        row.Rigid([&] { Button(addBtn, "Add Key", formButton(th, ColorAccent)); });
        row.End();
      });
    });
  });
}

Rect Security::layoutMetrics(Context& gtx, const Theme& th) {
  using util::Format;
  Flex row("##sec_metrics", Axis::Horizontal, Align::Start);
  row.Flexed(1, [&] {
    Inset({0, 6, 0, 0}, [&] {
      secMetricCard(gtx, th, "mTLS Keys", Format("%d", mtlsKeys.size()), "active clients",
                    ColorAccent);
    });
  });
  row.Flexed(1, [&] {
    Inset({0, 3, 0, 3}, [&] {
      secMetricCard(gtx, th, "SSH Keys", Format("%d", sshKeys.size()), "configured", ColorSuccess);
    });
  });
  row.Flexed(1, [&] {
    Inset({0, 3, 0, 3}, [&] {
      secMetricCard(gtx, th, "Runner Keys", Format("%d", runnerKeys.size()), "PSK registered",
                    ColorWarning);
    });
  });
  row.Flexed(1, [&] {
    Inset({0, 0, 0, 6}, [&] {
      secMetricCard(gtx, th, "Rate Limit", "100 rps", "token bucket", ColorTextSubtle);
    });
  });
  return row.End();
}

Rect Security::layoutSettings(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    CardTitle(th, "Security Settings");
    Gap(14);
    for (const secSetting& s : settings) {
      layoutSettingRow(gtx, th, s);
      Gap(10);
    }
  });
}

Rect Security::layoutSettingRow(Context& gtx, const Theme& th, const secSetting& s) {
  const char* word = s.active ? "ON" : "OFF";
  const Color c = s.active ? ColorSuccess : ColorTextSubtle;
  CenterRow row(std::max({Dp(8), twoLines(th), PillHeight(th)}));
  row.Item(Dp(8), [&] { Dot(8, c); });
  row.Gap(10);
  row.Fill(twoLines(th), PillWidth(th, word), [&] { twoLineColumn(th, s.name, s.desc); });
  row.Item(PillHeight(th), [&] { Pill(th, word, c); });
  return row.End();
}

Rect Security::layoutMTLSKeys(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    CardTitle(th, "Active Keys (mTLS)");
    Gap(12);
    if (const Notice n = mtlsNotice()) Hint(th, n);
    const float h = std::max({Dp(6), twoLines(th), PillHeight(th)});
    InlineList(static_cast<int>(mtlsKeys.size()), h + Dp(10),
               [&](int i) { layoutMTLSKeyRow(gtx, th, mtlsKeys[static_cast<size_t>(i)]); });
  });
}

// A card whose list failed says why where its empty hint would be; the SSH
// card keeps its rows of the last load, so only an empty one says it.
Notice Security::sshNotice() const {
  return ListNotice("ssh_keys", !sshKeys.empty(), sshErr,
                    "No SSH keys \xE2\x80\x94 add one to push/pull Git repositories");
}

Notice Security::mtlsNotice() const {
  // While a load runs no notice is given, so an empty list shows no empty hint until the results
  // are in.
  if (loading) return {};
  return ListNotice(
      "mtls_keys", !mtlsKeys.empty(), mtlsErr,
      "No mTLS keys \xE2\x80\x94 runners register automatically on first connect (TOFU)");
}

Notice Security::runnerKeysNotice() const {
  if (loading) return {};
  return ListNotice("runner_keys", !runnerKeys.empty(), rkErr,
                    "No runner keys \xE2\x80\x94 create a registration token to onboard runners");
}

Notices Security::DebugNotices() const {
  // With the form open no notices are reported. Otherwise err comes first, then the mTLS, SSH and
  // runner-key notices in that order, with empty ones skipped.
  if (showForm) return {};
  Notices out;
  if (!err.empty()) out.push_back({Notice::Error, err, "message"});
  for (Notice n : {mtlsNotice(), loading ? Notice{} : sshNotice(), runnerKeysNotice()})
    if (n) out.push_back(std::move(n));
  return out;
}

Rect Security::layoutMTLSKeyRow(Context& gtx, const Theme& th, const api::MTLSKey& k) {
  CenterRow row(std::max({Dp(6), twoLines(th), PillHeight(th)}));
  row.Item(Dp(6), [&] { Dot(6, k.Trusted ? ColorSuccess : ColorWarning); });
  row.Gap(8);
  const std::string type = CutBytes(k.Type, BadgeBytes);
  row.Fill(twoLines(th), PillWidth(th, type) + Dp(8),
           [&] { twoLineColumn(th, k.Name, CutBytes(k.Fingerprint, mtlsFingerprintBytes)); });
  row.Gap(8);
  row.Item(PillHeight(th), [&] { Pill(th, type, mtlsTypeColour(k.Type)); });
  return row.End();
}

Rect Security::layoutSSHKeys(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    CardTitle(th, util::Format("SSH Keys (%d)", sshKeys.size()));
    Gap(12);
    // While loading, the card shows only its title and Loading..., and no Remove buttons are
    // drawn.
    if (loading) {
      Label("Loading...", th.Text(th.Body(), ColorTextSubtle));
      return;
    }
    if (const Notice n = sshNotice()) {
      Hint(th, n);
      return;
    }
    const float h = std::max(twoLines(th), ButtonHeight(removeButton(th)));
    delBtns.BeginRows();
    InlineList(static_cast<int>(sshKeys.size()), h + Dp(8),
               [&](int i) { layoutSSHKeyRow(gtx, th, static_cast<size_t>(i)); });
  });
}

Rect Security::layoutSSHKeyRow(Context&, const Theme& th, size_t i) {
  const api::SSHKey& k = sshKeys[i];
  const float bh = ButtonHeight(removeButton(th));
  CenterRow row(std::max(twoLines(th), bh));
  row.Fill(twoLines(th), ButtonWidth("Remove", removeButton(th)) + Dp(8),
           [&] { twoLineColumn(th, k.Name, CutBytes(k.Fingerprint, sshFingerprintBytes)); });
  row.Gap(8);
  // Draw records this row's key ID, which handleKeyRemovals later compares.
  row.Item(bh, [&] { Button(delBtns.Draw(i, k.ID), "Remove", removeButton(th)); });
  return row.End();
}

// ---- input ----------------------------------------------------------------------

void Security::doAddKey() {
  // With no client nothing happens: no message is set and the form stays as it is.
  if (!Client) return;
  const std::string name = nameEd.Text;
  const std::string key = keyEd.Text;
  // The check is on the raw text, so a name of only spaces passes.
  if (name.empty() || key.empty()) {
    err = "Name and public key are required";
    return;
  }
  debug::Logf("security", "add_key", "name=%s", name);
  err.clear();
  GoFor(
      session.Take(), [c = Client, name, key] { return c->AddSSHKey(name, key); },
      [this](auto r) {
        // On failure the form and its text stay for another try, and on success both editors are
        // emptied and the list reloads.
        if (!r.Ok()) {
          err = r.Err;
          return;
        }
        showForm = false;
        nameEd.Text.clear();
        keyEd.Text.clear();
        needLoad = true;
      });
}

// ---- background -----------------------------------------------------------------

void Security::startLoad() {
  // Only one load runs at a time. A needLoad raised during a load stays set, and since loading is
  // false once the completion runs, the next frame starts another load.
  if (!needLoad || loading || !Client) return;
  loading = true;
  needLoad = false;
  struct KeyLists {
    util::Result<std::vector<api::SSHKey>> ssh;
    util::Result<std::vector<api::MTLSKey>> mtls;
    util::Result<std::vector<api::RunnerKey>> rk;
  };
  GoFor(
      session.Take(),
      [c = Client] {
        // The three lists are fetched one after another in a single task and handed back together.
        KeyLists r{c->ListSSHKeys(), c->ListMTLSKeys(), c->ListRunnerKeys()};
        debug::Logf("security", "loaded", "ssh=%d mtls=%d rk=%d", r.ssh.Value.size(),
                    r.mtls.Value.size(), r.rk.Value.size());
        return r;
      },
      [this](KeyLists r) {
        loading = false;
        // A failed SSH fetch keeps the previous SSH list and puts its message in err, and a
        // success clears err.
        if (r.ssh.Ok()) {
          sshKeys = std::move(r.ssh.Value);
          err.clear();
        } else {
          err = r.ssh.Err;
        }
        sshErr = r.ssh.Err;
        // The mTLS and runner lists are replaced by whatever their results hold, failed or not,
        // and their errors are kept for the card notices.
        mtlsKeys = std::move(r.mtls.Value);
        runnerKeys = std::move(r.rk.Value);
        mtlsErr = r.mtls.Err;
        rkErr = r.rk.Err;
      });
}

void Security::PublishState(DebugState& m) const {
  m["keys"] = Figure(KeyCount());
  m["mtls"] = Figure(MTLSKeyCount());
}

void Security::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode("list", "ssh_keys", {{"count", std::to_string(KeyCount())}}));
}

}  // namespace zelmora::ui::page
