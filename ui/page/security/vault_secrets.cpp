// The vault's secret browser: one folder at a time, the open secret's pairs
// edited in place, and a new secret with one pair.
#include <algorithm>

#include "ui/debug/store.h"
#include "ui/page/security/parts.h"
#include "ui/page/security/vault.h"
#include "ui/toolkit/align.h"
#include "ui/toolkit/background.h"
#include "ui/toolkit/list.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

ButtonStyle smallButton(const Theme& th, Color bg = ColorSurfaceAlt) {
  return ButtonLook(bg, th.ContrastFg, ButtonCompact);
}

EditorStyle editorIn(const Theme& th, Color c) {
  EditorStyle s = th.Editor();
  s.Text.Col = c;
  return s;
}

// A key field, "=", and a value field sharing the width 35 to 65.
struct PairWidths {
  float Key, Value;
};
PairWidths pairWidths(const Theme& th, float total, bool withEquals) {
  float free = total - Dp(8);
  if (withEquals) free -= MeasureText("=", th.Text(th.Body())).x + Dp(8);
  free = std::max(free, 2.0f);
  return {free * 0.35f, free * 0.65f};
}

}  // namespace

// ---- pure helpers -----------------------------------------------------------------

bool isFolder(std::string_view entry) {
  return !entry.empty() && entry.back() == '/';
}

std::string parentPrefix(std::string_view prefix) {
  if (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
  const std::vector<std::string> parts = util::Split(prefix, "/");
  if (parts.size() <= 1) return {};
  return util::Join(std::vector<std::string>(parts.begin(), parts.end() - 1), "/") + "/";
}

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

// ---- input ----------------------------------------------------------------------

void Vault::handleSecretEvents(Context&) {
  pathBtns.Grow(secretPaths.size());
  pathBtns.Take(
      secretPaths.size(),
      [&](size_t i) {
        return DrawnEntry{listedPrefix, secretPaths[i]};
      },
      [&](size_t, const DrawnEntry& e) {
        if (!VaultClient) return;
        if (isFolder(e.Entry)) {
          secretPrefix = e.Prefix + e.Entry;
          loadSecretPaths();
        } else {
          readSecret(e.Prefix + e.Entry);
        }
      });

  while (backBtn.Clicked()) {
    if (currentSecret) {
      currentSecret.reset();
      secretKeys.clear();
      secretVals.clear();
      keyEditors.clear();
      valEditors.clear();
    } else if (!secretPrefix.empty() && VaultClient) {
      secretPrefix = parentPrefix(secretPrefix);
      loadSecretPaths();
    }
  }

  while (saveBtn.Clicked()) {
    if (!currentSecret || !VaultClient) continue;
    auto data = rowsToData(keyEditors, valEditors, secretKeys.size());
    Go([c = VaultClient, path = currentSecret->Path, data = std::move(data), s = session,
        this]() -> Apply {
      auto e = c->WriteSecret(path, data);
      return [this, s, e = std::move(e), path, n = data.size()] {
        if (s != session) return;
        if (!e.empty()) {
          err = e;
          return;
        }
        err.clear();
        debug::Logf("vault", "save", "path=%s keys=%d", path, n);
      };
    });
  }

  while (deleteBtn.Clicked()) {
    if (!currentSecret || !VaultClient) continue;
    Go([c = VaultClient, path = currentSecret->Path, s = session, this]() -> Apply {
      auto e = c->DeleteSecret(path);
      return [this, s, e = std::move(e), path] {
        if (s != session) return;
        if (!e.empty()) {
          err = e;
          return;
        }
        // Another secret opened meanwhile stays open.
        if (currentSecret && currentSecret->Path == path) {
          currentSecret.reset();
          secretKeys.clear();
          secretVals.clear();
          keyEditors.clear();
          valEditors.clear();
        }
        loadSecretPaths();
        debug::Logf("vault", "delete", "path=%s", path);
      };
    });
  }

  while (addNewBtn.Clicked()) showNewSecret = !showNewSecret;
  while (newCancelBtn.Clicked()) showNewSecret = false;

  while (newSecretBtn.Clicked()) {
    if (!VaultClient || newPathEd.Text.empty() || newKeyEd.Text.empty()) continue;
    Go([c = VaultClient, path = newPathEd.Text, key = newKeyEd.Text, val = newValEd.Text,
        s = session, this]() -> Apply {
      auto e = c->WriteSecret(path, {{key, val}});
      return [this, s, e = std::move(e), path] {
        if (s != session) return;
        if (!e.empty()) {
          err = e;
          return;
        }
        showNewSecret = false;
        newPathEd = Editor{};
        newKeyEd = Editor{};
        newValEd = Editor{};
        loadSecretPaths();
        debug::Logf("vault", "create", "path=%s", path);
      };
    });
  }
}

// ---- background -----------------------------------------------------------------

void Vault::loadSecretPaths() {
  if (!VaultClient) return;
  secretLoading = true;
  listedSinceSignIn = true;
  const unsigned long seq = ++listSeq;
  Go([c = VaultClient, prefix = secretPrefix, seq, s = session, this]() -> Apply {
    auto r = c->ListSecrets(prefix);
    return [this, s, seq, prefix, r = std::move(r)]() mutable {
      // A newer listing decides the list, and clears the flag when it ends.
      if (seq != listSeq) return;
      secretLoading = false;
      if (s != session) return;
      listedPrefix = prefix;
      listErr = r.Err;
      listed = true;
      if (r.Ok()) {
        secretPaths = std::move(r.Value);
        err.clear();
      } else {
        secretPaths.clear();
        err = r.Err;
      }
    };
  });
}

void Vault::readSecret(const std::string& path) {
  const unsigned long seq = ++readSeq;
  Go([c = VaultClient, path, seq, s = session, this]() -> Apply {
    auto r = c->ReadSecret(path);
    return [this, s, seq, r = std::move(r)]() mutable {
      if (s != session || seq != readSeq) return;
      if (!r.Ok()) {
        err = r.Err;
        return;
      }
      secretKeys.clear();
      secretVals.clear();
      std::vector<Editor> keys(r.Value.Data.size()), vals(r.Value.Data.size());
      size_t i = 0;
      for (const auto& [k, v] : r.Value.Data) {
        secretKeys.push_back(k);
        secretVals.push_back(v);
        keys[i].Text = k;
        vals[i].Text = v;
        ++i;
      }
      keyEditors = std::move(keys);
      valEditors = std::move(vals);
      currentSecret = std::move(r.Value);
    };
  });
}

// ---- drawing --------------------------------------------------------------------

Rect Vault::layoutSecrets(Context& gtx, const Theme& th) {
  return currentSecret ? layoutSecretDetail(gtx, th) : layoutSecretList(gtx, th);
}

Rect Vault::layoutSecretList(Context& gtx, const Theme& th) {
  pathBtns.Grow(secretPaths.size());
  return Card(SecCard, nullptr, [&] {
    const ButtonStyle newButton = smallButton(th, ColorAccent);
    const float bh = ButtonHeight(smallButton(th));
    const float title = PixelSize(th.Text(th.Title()));
    float reserve = ButtonWidth("+ New", newButton);
    if (!secretPrefix.empty()) reserve += ButtonWidth("Back", smallButton(th)) + Dp(8);
    CenterRow header(std::max(bh, title));
    header.Fill(title, reserve, [&] {
      CardTitle(th, "Secrets: " + (secretPrefix.empty() ? std::string("kv/") : secretPrefix));
    });
    if (!secretPrefix.empty()) {
      header.Item(bh, [&] { Button(backBtn, "Back", smallButton(th)); });
      header.Gap(8);
    }
    header.Item(bh, [&] { Button(addNewBtn, "+ New", newButton); });
    header.End();
    Gap(12);
    if (showNewSecret) {
      layoutNewSecretForm(gtx, th);
      Gap(12);
    }
    if (listPending())
      Label("Loading...", th.Text(th.Body(), ColorTextSubtle));
    else if (const Notice n = secretsNotice())
      LayoutNotice(th, n, th.Text(th.Body(), ColorTextSubtle));
    const float h = PixelSize(th.Text(th.Body())) + Dp(12);
    pathBtns.BeginRows();
    InlineList(static_cast<int>(secretPaths.size()), h,
               [&](int i) { layoutSecretPathRow(gtx, th, static_cast<size_t>(i)); });
  });
}

// A folder that could not be listed is not an empty one, nor is one that a
// failed status check kept from being listed at all.
Notice Vault::secretsNotice() const {
  if (!listed && !healthErr.empty() && secretPaths.empty())
    return {Notice::Error, "Could not list this folder: " + healthErr, "secrets"};
  return ListNotice("secrets", !secretPaths.empty(), listErr, "No secrets at this path");
}

bool Vault::listPending() const {
  return secretLoading || (!listedSinceSignIn && loading && healthErr.empty());
}

Rect Vault::layoutSecretPathRow(Context&, const Theme& th, size_t i) {
  const std::string& e = secretPaths[i];
  Clickable& c = pathBtns.Draw(i, DrawnEntry{listedPrefix, e});
  const bool folder = isFolder(e);
  return ClickArea(c, 4, [&] {
    Behind(
        [&] {
          Inset({6, 0, 6, 0}, [&] {
            const float h = PixelSize(th.Text(th.Body()));
            CenterRow row(h);
            row.Item(h, [&] {
              Label(folder ? "D" : ">", th.Text(th.Body(), folder ? ColorWarning : ColorAccent));
            });
            row.Gap(8);
            row.Fill(h, 0, [&] { LineLabel(e, th.Text(th.Body(), ColorText)); });
            row.End();
          });
        },
        [&](const Rect& r) {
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
    header.Item(bh, [&] { Button(backBtn, "Back", smallButton(th)); });
    header.Gap(12);
    header.Fill(title, ButtonWidth("Delete", deleteButton),
                [&] { CardTitle(th, currentSecret->Path); });
    header.Item(bh, [&] { Button(deleteBtn, "Delete", deleteButton); });
    header.End();
    Gap(16);
    const float h = std::max(PixelSize(th.Editor().Text), PixelSize(th.Text(th.Body())));
    InlineList(static_cast<int>(secretKeys.size()), h + Dp(8),
               [&](int i) { layoutKVRow(gtx, th, static_cast<size_t>(i)); });
    Gap(12);
    Button(saveBtn, "Save Changes", ButtonLook(ColorSuccess, th.ContrastFg, th.ButtonRegular()));
  });
}

Rect Vault::layoutKVRow(Context&, const Theme& th, size_t i) {
  if (keyEditors.size() <= i) keyEditors.resize(i + 1);
  if (valEditors.size() <= i) valEditors.resize(i + 1);
  const float h = std::max(PixelSize(th.Editor().Text), PixelSize(th.Text(th.Body())));
  const PairWidths w = pairWidths(th, AvailWidth(), true);
  CenterRow row(h);
  row.Item(PixelSize(th.Editor().Text),
           [&] { keyEditors[i].Layout(editorIn(th, ColorCyan), "key", w.Key); });
  row.Gap(8);
  row.Item(PixelSize(th.Text(th.Body())), [&] { Label("=", th.Text(th.Body(), ColorTextSubtle)); });
  row.Gap(8);
  row.Item(PixelSize(th.Editor().Text), [&] {
    valEditors[i].Secret = true;
    valEditors[i].Layout(editorIn(th, ColorText), "value", w.Value);
  });
  return row.End();
}

Rect Vault::layoutNewSecretForm(Context&, const Theme& th) {
  return Card(SecPanel(6, {12, 16, 12, 16}), nullptr, [&] {
    newPathEd.Layout(th.Editor(), "path (e.g. cicd/myproject/deploy-key)");
    Gap(8);
    const PairWidths w = pairWidths(th, AvailWidth(), false);
    const float eh = PixelSize(th.Editor().Text);
    CenterRow pair(eh);
    pair.Item(eh, [&] { newKeyEd.Layout(editorIn(th, ColorCyan), "key", w.Key); });
    pair.Gap(8);
    pair.Item(eh, [&] {
      newValEd.Secret = true;
      newValEd.Layout(editorIn(th, ColorText), "value", w.Value);
    });
    pair.End();
    Gap(8);
    const ButtonStyle cancel = ButtonLook(ColorSurfaceAlt, th.ContrastFg, 12, 4, Insets::VH(4, 12));
    const ButtonStyle create = ButtonLook(ColorSuccess, th.ContrastFg, 12, 4, Insets::VH(4, 12));
    const float bh = ButtonHeight(cancel);
    CenterRow buttons(bh);
    buttons.Item(bh, [&] { Button(newCancelBtn, "Cancel", cancel); });
    buttons.Gap(8);
    buttons.Item(bh, [&] { Button(newSecretBtn, "Create", create); });
    buttons.End();
  });
}

}  // namespace zelmora::ui::page
