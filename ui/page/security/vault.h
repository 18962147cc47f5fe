#pragma once
// The vault page: the seal status with its seal and unseal, and four tabs:
// the secret browser, the environment secret and its runner sync, tokens, and
// the audit log.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/api/vault.h"
#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/page/security/parts.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

// The environment secret, the file a runner writes it to, and the keys the
// file is expected to hold.
inline constexpr const char* envSecretPath = "env/zelmora/production";
inline constexpr const char* envTargetFile = "/opt/zelmora-server/.env";
extern const std::array<const char*, 6> envExpectedKeys;

// One built-in policy of the Tokens tab.
struct policyInfo {
  const char* name;
  const char* desc;
  toolkit::Color color;
};
extern const std::array<policyInfo, 6> vaultPolicies;

// ---- pure helpers ------------------------------------------------------------------
bool isFolder(std::string_view entry);
// One folder up: "cicd/myproject/" gives "cicd/", "cicd/" the root.
std::string parentPrefix(std::string_view prefix);
// The pairs to write from rows of key and value texts: rows below both
// lengths, empty keys left out, a repeated key taking the later value.
std::map<std::string, std::string> rowsToData(const std::vector<toolkit::Editor>& keys,
                                              const std::vector<toolkit::Editor>& vals,
                                              size_t rows);
// Policies split at every comma, each trimmed; empty parts kept.
std::vector<std::string> splitPolicies(std::string_view text);
toolkit::Color auditOpColour(std::string_view op);
toolkit::Color runnerStatusColour(std::string_view status);

// What the Status card shows: the seal state last read, "Loading..." before
// any, and, once a status check failed, that the state is not known (until a
// check succeeds).
struct SealLook {
  std::string_view Value, Sub;
  toolkit::Color Colour;
};
SealLook sealLook(const std::optional<api::VaultHealth>& health, bool checkFailed);

// What an entry row showed: the entry and the folder it was listed under.
struct DrawnEntry {
  std::string Prefix, Entry;
  bool operator==(const DrawnEntry&) const = default;
};
// What a runner row showed.
struct DrawnRunner {
  std::string ID, Name;
  bool operator==(const DrawnRunner&) const = default;
};

struct Vault : Loadable {
  // Of the same connection as Client.
  std::shared_ptr<api::VaultClient> VaultClient;

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // The Status card's texts.
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;
  bool Busy() const override { return Loadable::Busy() || secrets.loading; }
  // The vault client of the same connection, and the client itself.
  void Connect(std::shared_ptr<api::Client> c) override;
  // Sign-out: the page as it was at start-up, on the Secrets tab with every
  // field empty, the typed secrets overwritten; the late results of the
  // session that ends are dropped.
  void SignOut() override;
  int SecretCount() const { return static_cast<int>(secrets.paths.size()); }
  // The message line and what stands in the secret list's place, as drawn.
  Notices DebugNotices() const override;
  unsigned long View() const override { return static_cast<unsigned long>(tab); }

  // ---- frame: the seal status, the message line and the tab bar ----
  std::optional<api::VaultHealth> health;
  // Of the last status check; empty once one succeeds.
  util::Error healthErr;
  util::Error err;
  int tab = 0;
  std::array<toolkit::Clickable, 4> tabBtns;
  toolkit::Editor unsealEd;
  toolkit::Clickable unsealBtn, sealBtn;

  // The Secrets tab: one folder listed at a time, the secret opened from it
  // with its pairs as edited, and the form of a new secret.
  struct SecretsTab {
    std::vector<std::string> paths;
    std::string prefix;
    std::string listedPrefix;  // the folder paths were listed for
    util::Error listErr;       // of the last listing, until one succeeds
    bool listed = false;       // a listing has ended since the sign-in
    // A listing was started since the sign-in: the first open status lists
    // the folder only while this is clear.
    bool listedSinceSignIn = false;
    bool loading = false;
    DrawnClicks<DrawnEntry> pathBtns;
    toolkit::Clickable backBtn;

    std::optional<api::VaultSecret> current;
    std::vector<std::string> keys;
    std::vector<std::string> vals;
    std::vector<toolkit::Editor> keyEditors;
    std::vector<toolkit::Editor> valEditors;
    toolkit::Clickable saveBtn, deleteBtn;

    bool showNew = false;
    toolkit::Editor newPathEd, newKeyEd, newValEd;
    toolkit::Clickable newSecretBtn, newCancelBtn, addNewBtn;

    // The latest listing and the latest read; an older one's result is
    // dropped.
    Turn lists, reads;

    // Closes the open secret; a read on its way still opens one.
    void Close();
  } secrets;

  // The Environment tab: the environment secret as rows, and the runner it
  // is synced to.
  struct EnvTab {
    std::optional<api::VaultSecret> secret;  // as last found
    std::vector<std::string> keys;
    std::vector<std::string> vals;
    std::vector<toolkit::Editor> editors;  // the values, a row each
    toolkit::Clickable saveBtn, loadBtn, syncRunnerBtn;
    std::vector<api::Runner> runners;
    bool runnersLoaded = false;
    DrawnClicks<DrawnRunner> runnerBtns;
    std::string selectedRunner;
    std::string selectedName;
    bool showRunnerList = false;
    toolkit::Clickable runnerListBtn;

    // The latest load of the secret; an older one's result is dropped.
    Turn loads;
  } env;

  // The Tokens tab: the form of a new token, and the token it made.
  struct TokensTab {
    std::vector<api::VaultToken> list;
    bool showNew = false;
    toolkit::Editor nameEd, projEd, policyEd, ttlEd;
    toolkit::Clickable createBtn, cancelBtn;
    // The token the message line reports as created, shown selectable there.
    std::string newToken;
    toolkit::Editor newTokenBox;

    // The token goes, with every copy of it the field kept.
    void DropNewToken();
  } tokens;

  // The Audit tab: the entries of the path filtered for.
  struct AuditTab {
    std::vector<api::VaultAuditEntry> entries;
    toolkit::Editor pathEd;
    toolkit::Clickable refreshBtn;

    // The latest listing; an older one's result is dropped.
    Turn loads;
  } audit;

  void loadTabData();
  void loadSecretPaths();
  void readSecret(const std::string& path);
  // A refresh's success clears the message line; the tab's own fetch does not.
  void loadAudit(const std::string& path, bool clearErr);

  void handleSecretEvents(Context& gtx);
  void handleEnvEvents(Context& gtx);
  void handleTokenEvents(Context& gtx);
  void handleAuditEvents(Context& gtx);

  void layoutMessage(const Theme& th);

  Rect layoutHealth(Context& gtx, const Theme& th);
  Rect layoutSealControl(Context& gtx, const Theme& th);
  Rect layoutTabs(Context& gtx, const Theme& th);
  Rect layoutSealed(Context& gtx, const Theme& th);
  Rect layoutSecrets(Context& gtx, const Theme& th);
  Rect layoutSecretList(Context& gtx, const Theme& th);
  Notice secretsNotice() const;
  // The folder's listing is on its way: started, or to follow the status
  // check of a first visit.
  bool listPending() const;
  Rect layoutSecretPathRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutSecretDetail(Context& gtx, const Theme& th);
  Rect layoutKVRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutNewSecretForm(Context& gtx, const Theme& th);
  Rect layoutEnv(Context& gtx, const Theme& th);
  Rect layoutEnvRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutRunnerSelector(Context& gtx, const Theme& th);
  Rect layoutRunnerRow(Context& gtx, const Theme& th, size_t i);
  Rect layoutEnvMigrationGuide(Context& gtx, const Theme& th);
  Rect layoutTokens(Context& gtx, const Theme& th);
  Rect layoutNewTokenForm(Context& gtx, const Theme& th);
  Rect layoutPoliciesInfo(Context& gtx, const Theme& th);
  Rect layoutAudit(Context& gtx, const Theme& th);
  Rect layoutAuditRow(Context& gtx, const Theme& th, size_t i);

 private:
  void startHealthLoad();
  void handleSealClicks();
};

// The vault's health cards are the security page's metric card.
Rect vaultMetricCard(Context& gtx, const Theme& th, std::string_view label, std::string_view value,
                     std::string_view sub, toolkit::Color c);

}  // namespace zelmora::ui::page
