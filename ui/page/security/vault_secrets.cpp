// The vault's secret browser: one folder at a time, the open secret's pairs
// edited in place, and a new secret with one pair.
#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/page/security/vault.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/list.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

// Compact button with the theme's contrast foreground; the background defaults to the alternate
// surface, and the New and Delete buttons pass accent and danger colours instead.
ButtonStyle smallButton(const Theme& th, Color bg = ColorSurfaceAlt) {
  return ButtonLook(bg, th.ContrastFg, ButtonCompact);
}

// Copies the theme's editor style and changes only its text colour, so key and value fields differ
// only in colour.
EditorStyle editorIn(const Theme& th, Color c) {
  EditorStyle s = th.Editor();
  s.Text.Col = c;
  return s;
}

// A key field, "=", and a value field sharing the width 35 to 65.
struct PairWidths {
  // Widths in pixels for the key field and the value field of one row.
  float Key, Value;
};
PairWidths pairWidths(const Theme& th, float total, bool withEquals) {
  float free = total - Dp(8);
  if (withEquals) free -= MeasureText("=", th.Text(th.Body())).x + Dp(8);
  // On very narrow widths the subtraction can go negative. The floor of 2 keeps both widths
  // positive: 0.7 and 1.3.
  free = std::max(free, 2.0f);
  return {free * 0.35f, free * 0.65f};
}

}  // namespace

// ---- pure helpers -----------------------------------------------------------------

bool isFolder(std::string_view entry) {
  // Listing entries that end in '/' are folders and anything else is a secret. An empty entry is
  // not a folder.
  return !entry.empty() && entry.back() == '/';
}

// Strips one trailing slash, splits on '/', drops the last segment and rejoins with a trailing
// slash. So "a/b/c/" gives "a/b/", while "a/" has one segment and gives the empty root prefix.
std::string parentPrefix(std::string_view prefix) {
  if (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
  const std::vector<std::string> parts = util::Split(prefix, "/");
  if (parts.size() <= 1) return {};
  return util::Join(std::vector<std::string>(parts.begin(), parts.end() - 1), "/") + "/";
}

// Pairs key and value editors by index, up to the smallest of rows and both vector sizes, so a
// short editor vector is never overrun. Rows with a blank key are dropped, and if two rows share a
// key the later one wins.
std::map<std::string, std::string> rowsToData(const std::vector<Editor>& keys,
                                              const std::vector<Editor>& vals, size_t rows) {
  std::map<std::string, std::string> data;
  const size_t n = std::min({rows, keys.size(), vals.size()});
  for (size_t i = 0; i < n; ++i) {
    if (keys[i].Text.empty()) continue;
    data[keys[i].Text] = vals[i].Text;
  }
  return data;
}

// Clears the open secret, its plain pairs and its editors together. With current empty,
// layoutSecrets falls back to the folder list.
void Vault::SecretsTab::Close() {
  current.reset();
  keys.clear();
  vals.clear();
  keyEditors.clear();
  valEditors.clear();
}

// ---- input ----------------------------------------------------------------------

void Vault::handleSecretEvents(Context&) {
  SecretsTab& t = secrets;
  // Buttons must exist for every listed path before clicks are taken. Each clicked row reports the
  // prefix it was listed under, not t.prefix, which can change before a new listing returns.
  t.pathBtns.Grow(t.paths.size());
  t.pathBtns.Take(
      t.paths.size(),
      [&](size_t i) {
        return DrawnEntry{t.listedPrefix, t.paths[i]};
      },
      [&](size_t, const DrawnEntry& e) {
        // Without a client, row clicks are consumed and ignored.
        if (!VaultClient) return;
        if (isFolder(e.Entry)) {
          // The new folder is the listed prefix plus the entry; for example "cicd/" and
          // "myproject/" give "cicd/myproject/".
          t.prefix = e.Prefix + e.Entry;
          loadSecretPaths();
        } else {
          readSecret(e.Prefix + e.Entry);
        }
      });

  // Back closes an open secret first. Only with no secret open does it move up one folder, and at
  // the root it does nothing. The loop drains every click queued this frame.
  while (t.backBtn.Clicked()) {
    if (t.current) {
      t.Close();
    } else if (!t.prefix.empty() && VaultClient) {
      t.prefix = parentPrefix(t.prefix);
      loadSecretPaths();
    }
  }

  while (t.saveBtn.Clicked()) {
    // `continue` still drains the remaining clicks, so clicks with no secret open or no client are
    // dropped.
    if (!t.current || !VaultClient) continue;
    // Rows are bounded by the number of pairs that were read, so any extra editors are ignored. n
    // is taken before data is moved into the work lambda.
    auto data = rowsToData(t.keyEditors, t.valEditors, t.keys.size());
    const size_t n = data.size();
    // The work lambda holds its own copies of the client, path and data, so later edits to the tab
    // do not affect the write in flight.
    GoFor(
        session.Take(),
        [c = VaultClient, path = t.current->Path, data = std::move(data)] {
          return c->WriteSecret(path, data);
        },
        [this, path = t.current->Path, n](util::Error e) {
          // A non-empty error is kept in err for the message line and leaves the editors as they
          // are. Success clears err and logs only the key count, never the values.
          if (!e.empty()) {
            err = e;
            return;
          }
          err.clear();
          debug::Logf("vault", "save", "path=%s keys=%d", path, n);
        });
  }

  while (t.deleteBtn.Clicked()) {
    if (!t.current || !VaultClient) continue;
    // The path is copied at click time so the completion can tell whether the same secret is still
    // open.
    const std::string path = t.current->Path;
    GoFor(
        session.Take(), [c = VaultClient, path] { return c->DeleteSecret(path); },
        [this, path](util::Error e) {
          if (!e.empty()) {
            err = e;
            return;
          }
          // Another secret opened meanwhile stays open.
          if (secrets.current && secrets.current->Path == path) secrets.Close();
          // The folder is listed again so the deleted entry leaves the list.
          loadSecretPaths();
          debug::Logf("vault", "delete", "path=%s", path);
        });
  }

  while (t.addNewBtn.Clicked()) t.showNew = !t.showNew;
  while (t.newCancelBtn.Clicked()) t.showNew = false;

  while (t.newSecretBtn.Clicked()) {
    // A path and a key are required; the value may be empty. Incomplete forms are skipped without
    // any message.
    if (!VaultClient || t.newPathEd.Text.empty() || t.newKeyEd.Text.empty()) continue;
    const std::string path = t.newPathEd.Text;
    GoFor(
        session.Take(),
        [c = VaultClient, path, key = t.newKeyEd.Text, val = t.newValEd.Text] {
          return c->WriteSecret(path, {{key, val}});
        },
        [this, path](util::Error e) {
          if (!e.empty()) {
            err = e;
            return;
          }
          // Only on success does the form close and its three editors reset. On failure the form
          // keeps its text for another try.
          secrets.showNew = false;
          secrets.newPathEd = Editor{};
          secrets.newKeyEd = Editor{};
          secrets.newValEd = Editor{};
          loadSecretPaths();
          debug::Logf("vault", "create", "path=%s", path);
        });
  }
}

// ---- background -----------------------------------------------------------------

void Vault::loadSecretPaths() {
  // listedSinceSignIn records that a listing was started, which listPending uses to stop showing
  // the sign-in wait.
  if (!VaultClient) return;
  secrets.loading = true;
  secrets.listedSinceSignIn = true;
  // A newer listing decides the list, and clears the flag when it ends.
  GoFor(
      secrets.lists.Next(),
      [c = VaultClient, prefix = secrets.prefix] { return c->ListSecrets(prefix); },
      [this, prefix = secrets.prefix](util::Result<std::vector<std::string>> r) {
        SecretsTab& t = secrets;
        t.loading = false;
        t.listedPrefix = prefix;
        // listErr copies r.Err whether or not the call succeeded.
        t.listErr = r.Err;
        t.listed = true;
        if (r.Ok()) {
          t.paths = std::move(r.Value);
          err.clear();
        } else {
          // On failure the old entries are cleared, so they are never shown under the new
          // listedPrefix.
          t.paths.clear();
          err = r.Err;
        }
      });
}

// There is no client check here, so callers must check VaultClient first, as the row click handler
// does.
void Vault::readSecret(const std::string& path) {
  GoFor(
      secrets.reads.Next(), [c = VaultClient, path] { return c->ReadSecret(path); },
      [this](util::Result<api::VaultSecret> r) {
        // A failed read leaves any open secret and its editors untouched.
        if (!r.Ok()) {
          err = r.Err;
          return;
        }
        SecretsTab& t = secrets;
        t.keys.clear();
        t.vals.clear();
        // Plain pairs and fresh editors are rebuilt in the map's iteration order. Index i keeps
        // keys[i] and vals[i] on the same row.
        std::vector<Editor> keys(r.Value.Data.size()), vals(r.Value.Data.size());
        size_t i = 0;
        for (const auto& [k, v] : r.Value.Data) {
          t.keys.push_back(k);
          t.vals.push_back(v);
          keys[i].Text = k;
          vals[i].Text = v;
          ++i;
        }
        t.keyEditors = std::move(keys);
        t.valEditors = std::move(vals);
        // current is set last; once it is set, layoutSecrets switches to the detail view.
        t.current = std::move(r.Value);
      });
}

// ---- drawing --------------------------------------------------------------------

Rect Vault::layoutSecrets(Context& gtx, const Theme& th) {
  // Whether a secret is open decides the view: the detail card or the folder list.
  return secrets.current ? layoutSecretDetail(gtx, th) : layoutSecretList(gtx, th);
}

Rect Vault::layoutSecretList(Context& gtx, const Theme& th) {
  secrets.pathBtns.Grow(secrets.paths.size());
  return Card(SecCard, nullptr, [&] {
    const ButtonStyle newButton = smallButton(th, ColorAccent);
    const float bh = ButtonHeight(smallButton(th));
    const float title = PixelSize(th.Text(th.Title()));
    // Width kept right of the title for the buttons. Back and its 8 gap count only when not at the
    // root, matching the header items below.
    float reserve = ButtonWidth("+ New", newButton);
    if (!secrets.prefix.empty()) reserve += ButtonWidth("Back", smallButton(th)) + Dp(8);
    CenterRow header(std::max(bh, title));
    header.Fill(title, reserve, [&] {
      // The root prefix is shown as "kv/".
      CardTitle(th, "Secrets: " + (secrets.prefix.empty() ? std::string("kv/") : secrets.prefix));
    });
    if (!secrets.prefix.empty()) {
      header.Item(bh, [&] { Button(secrets.backBtn, "Back", smallButton(th)); });
      header.Gap(8);
    }
    header.Item(bh, [&] { Button(secrets.addNewBtn, "+ New", newButton); });
    header.End();
    Gap(12);
    if (secrets.showNew) {
      layoutNewSecretForm(gtx, th);
      Gap(12);
    }
    // The loading text takes precedence over any notice.
    if (listPending())
      Label("Loading...", th.Text(th.Body(), ColorTextSubtle));
    else if (const Notice n = secretsNotice())
      LayoutNotice(th, n, th.Text(th.Body(), ColorTextSubtle));
    const float h = PixelSize(th.Text(th.Body())) + Dp(12);
    // The row buttons are reset here, before InlineList draws each row and registers its click
    // target.
    secrets.pathBtns.BeginRows();
    InlineList(static_cast<int>(secrets.paths.size()), h,
               [&](int i) { layoutSecretPathRow(gtx, th, static_cast<size_t>(i)); });
  });
}

// A folder that could not be listed is not an empty one, nor is one that a
// failed status check kept from being listed at all.
Notice Vault::secretsNotice() const {
  // Applies when no listing has returned yet, a status check failed and nothing is listed; the
  // health error is shown instead of the empty-folder text.
  if (!secrets.listed && !healthErr.empty() && secrets.paths.empty())
    return {Notice::Error, "Could not list this folder: " + healthErr, "secrets"};
  return ListNotice("secrets", !secrets.paths.empty(), secrets.listErr, "No secrets at this path");
}

bool Vault::listPending() const {
  // True while a listing runs, or before any listing since sign-in while the page load runs
  // without a health error.
  return secrets.loading || (!secrets.listedSinceSignIn && loading && healthErr.empty());
}

Rect Vault::layoutSecretPathRow(Context&, const Theme& th, size_t i) {
  const std::string& e = secrets.paths[i];
  // The row registers its entry with listedPrefix, which is what the click handler later joins
  // into a path.
  Clickable& c = secrets.pathBtns.Draw(i, DrawnEntry{secrets.listedPrefix, e});
  const bool folder = isFolder(e);
  return ClickArea(c, 4, [&] {
    Behind(
        [&] {
          Inset({6, 0, 6, 0}, [&] {
            const float h = PixelSize(th.Text(th.Body()));
            CenterRow row(h);
            row.Item(h, [&] {
              // Folders show "D" in the warning colour and secrets show ">" in the accent colour.
              Label(folder ? "D" : ">", th.Text(th.Body(), folder ? ColorWarning : ColorAccent));
            });
            row.Gap(8);
            row.Fill(h, 0, [&] { LineLabel(e, th.Text(th.Body(), ColorText)); });
            row.End();
          });
        },
        [&](const Rect& r) {
          // The pressed tint (alpha 20) is stronger than the hover tint (alpha 10), and both are
          // drawn behind the row's content.
          if (c.Pressed())
            FillRoundRect(r, Dp(4), WithAlpha(ColorText, 20));
          else if (c.Hovered())
            FillRoundRect(r, Dp(4), WithAlpha(ColorText, 10));
        });
  });
}

Rect Vault::layoutSecretDetail(Context& gtx, const Theme& th) {
  return Card(SecCard, nullptr, [&] {
    const ButtonStyle deleteButton = smallButton(th, ColorDanger);
    const float bh = ButtonHeight(smallButton(th));
    const float title = PixelSize(th.Text(th.Title()));
    CenterRow header(std::max(bh, title));
    header.Item(bh, [&] { Button(secrets.backBtn, "Back", smallButton(th)); });
    header.Gap(12);
    // The title fills the space left after reserving the Delete button's width.
    header.Fill(title, ButtonWidth("Delete", deleteButton),
                [&] { CardTitle(th, secrets.current->Path); });
    header.Item(bh, [&] { Button(secrets.deleteBtn, "Delete", deleteButton); });
    header.End();
    Gap(16);
    // The row height is the taller of editor text and body text, so the "=" label and the editors
    // line up.
    const float h = std::max(PixelSize(th.Editor().Text), PixelSize(th.Text(th.Body())));
    // There is one row per pair read from the server, and no row can be added here.
    InlineList(static_cast<int>(secrets.keys.size()), h + Dp(8),
               [&](int i) { layoutKVRow(gtx, th, static_cast<size_t>(i)); });
    Gap(12);
    Button(secrets.saveBtn, "Save Changes",
           ButtonLook(ColorSuccess, th.ContrastFg, th.ButtonRegular()));
  });
}

Rect Vault::layoutKVRow(Context&, const Theme& th, size_t i) {
  // Growing the editors keeps index i in range even if the editor vectors are shorter than keys.
  if (secrets.keyEditors.size() <= i) secrets.keyEditors.resize(i + 1);
  if (secrets.valEditors.size() <= i) secrets.valEditors.resize(i + 1);
  const float h = std::max(PixelSize(th.Editor().Text), PixelSize(th.Text(th.Body())));
  const PairWidths w = pairWidths(th, AvailWidth(), true);
  CenterRow row(h);
  row.Item(PixelSize(th.Editor().Text),
           [&] { secrets.keyEditors[i].Layout(editorIn(th, ColorCyan), "key", w.Key); });
  row.Gap(8);
  row.Item(PixelSize(th.Text(th.Body())), [&] { Label("=", th.Text(th.Body(), ColorTextSubtle)); });
  row.Gap(8);
  row.Item(PixelSize(th.Editor().Text), [&] {
    // The value field is masked; the flag is set on every frame the row is drawn.
    secrets.valEditors[i].Secret = true;
    secrets.valEditors[i].Layout(editorIn(th, ColorText), "value", w.Value);
  });
  return row.End();
}

Rect Vault::layoutNewSecretForm(Context&, const Theme& th) {
  return Card(SecPanel(6, {12, 16, 12, 16}), nullptr, [&] {
    secrets.newPathEd.Layout(th.Editor(), "path (e.g. cicd/myproject/deploy-key)");
    Gap(8);
    // With no "=" label in this form, only one gap is taken from the width.
    const PairWidths w = pairWidths(th, AvailWidth(), false);
    const float eh = PixelSize(th.Editor().Text);
    CenterRow pair(eh);
    pair.Item(eh, [&] { secrets.newKeyEd.Layout(editorIn(th, ColorCyan), "key", w.Key); });
    pair.Gap(8);
    pair.Item(eh, [&] {
      secrets.newValEd.Secret = true;
      secrets.newValEd.Layout(editorIn(th, ColorText), "value", w.Value);
    });
    pair.End();
    Gap(8);
    const ButtonStyle cancel = ButtonLook(ColorSurfaceAlt, th.ContrastFg, 12, 4, Insets::VH(4, 12));
    const ButtonStyle create = ButtonLook(ColorSuccess, th.ContrastFg, 12, 4, Insets::VH(4, 12));
    const float bh = ButtonHeight(cancel);
    CenterRow buttons(bh);
    buttons.Item(bh, [&] { Button(secrets.newCancelBtn, "Cancel", cancel); });
    buttons.Gap(8);
    buttons.Item(bh, [&] { Button(secrets.newSecretBtn, "Create", create); });
    buttons.End();
  });
}

}  // namespace zelmora::ui::page
