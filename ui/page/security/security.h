#pragma once
// The security page: the key counts, the fixed settings, the mTLS, SSH and
// runner keys with their forms, and the quick-start commands.
#include <string>
#include <string_view>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/page/security/parts.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

// One row of the fixed settings card.
struct secSetting {
  const char* name;
  const char* desc;
  bool active;
};

// The metric card of the security page's row and the vault's health row.
Rect secMetricCard(Context& gtx, const Theme& th, std::string_view label, std::string_view value,
                   std::string_view sub, toolkit::Color valueColour);

// The colour of an mTLS key's type badge.
toolkit::Color mtlsTypeColour(std::string_view type);
// Whether a runner key counts as active (exactly "active").
bool runnerKeyActive(std::string_view status);
// The runner key's second line: "fp:" and the fingerprint, and its last
// authentication when it has one.
std::string runnerKeyLine(const api::RunnerKey& k);

// What a runner key's row showed: its runner and whether it had "Revoke".
struct DrawnRunnerKey {
  std::string RunnerID;
  bool Active = false;
  bool operator==(const DrawnRunnerKey&) const = default;
};

struct Security : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // Opens the add-key form on empty fields.
  void ShowAddForm();
  // Sign-out: keys, token, forms and texts go; late results of this
  // session's tasks are dropped.
  void SignOut() override;
  int KeyCount() const { return static_cast<int>(sshKeys.size()); }
  int MTLSKeyCount() const { return static_cast<int>(mtlsKeys.size()); }
  // What stands in the key cards without rows, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::SSHKey> sshKeys;
  std::vector<api::MTLSKey> mtlsKeys;
  std::vector<api::RunnerKey> runnerKeys;
  util::Error err;
  // Why the last load brought no keys of a kind; empty when it came back.
  util::Error sshErr, mtlsErr, rkErr;
  bool showForm = false;
  toolkit::Editor nameEd;
  toolkit::Editor keyEd;
  toolkit::Clickable addBtn, cancelBtn;
  DrawnClicks<std::string> delBtns;  // by key ID

  // Runner keys and registration tokens.
  toolkit::Clickable rkCreateBtn, rkCancelBtn, rkSubmitBtn;
  toolkit::Editor rkNameEd;
  bool showRKForm = false;
  std::string rkToken;
  std::string rkExpires;
  toolkit::Editor rkTokenBox;  // shows rkToken, selectable
  DrawnClicks<DrawnRunnerKey> rkRevokeBtns;

  void dropToken();
  void doAddKey();
  void startLoad();

  Rect layoutAddForm(Context& gtx, const Theme& th);
  Rect layoutMain(Context& gtx, const Theme& th);
  Rect layoutMetrics(Context& gtx, const Theme& th);
  Rect layoutSettings(Context& gtx, const Theme& th);
  Rect layoutSettingRow(Context& gtx, const Theme& th, const secSetting& s);
  Rect layoutMTLSKeys(Context& gtx, const Theme& th);
  Rect layoutMTLSKeyRow(Context& gtx, const Theme& th, const api::MTLSKey& k);
  Rect layoutSSHKeys(Context& gtx, const Theme& th);
  Rect layoutSSHKeyRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutRunnerKeys(Context& gtx, const Theme& th);
  Rect layoutRunnerKeyRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutCodeExamples(Context& gtx, const Theme& th);

 private:
  void handleRunnerKeyClicks();
  void handleKeyRemovals();
  Notice sshNotice() const;
  Notice mtlsNotice() const;
  Notice runnerKeysNotice() const;
};

}  // namespace zelmora::ui::page
