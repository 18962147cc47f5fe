#pragma once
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

struct Vault : Screen {
  std::shared_ptr<api::VaultClient> VaultClient;
  std::shared_ptr<api::Client> GRPCClient;

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  // The Status card's texts.
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;
  void Reload() override { needLoad = true; }
  bool Busy() const override { return needLoad || loading || secretLoading; }
  // The vault client of the same connection, and the client itself.
  void Connect(std::shared_ptr<api::Client> c) override;
  // Sign-out: the page as it was at start-up, on the Secrets tab with every
  // field empty, the typed secrets overwritten; the late results of the
  // session that ends are dropped.
  void SignOut() override;
  int SecretCount() const { return static_cast<int>(secretPaths.size()); }
  // The message line and what stands in the secret list's place, as drawn.
  Notices DebugNotices() const override;
  unsigned long View() const override { return static_cast<unsigned long>(tab); }

  // ---- frame ----
  std::optional<api::VaultHealth> health;
  // Of the last status check; empty once one succeeds.
  std::string healthErr;
  bool loading = false;
  bool needLoad = false;
  std::string err;
  int tab = 0;
  std::array<toolkit::Clickable, 4> tabBtns;
  toolkit::Editor unsealEd;
  toolkit::Clickable unsealBtn, sealBtn;

  // ---- secrets ----
  std::vector<std::string> secretPaths;
  std::string secretPrefix;
  std::string listedPrefix;  // the folder secretPaths were listed for
  std::string listErr;       // of the last listing, until one succeeds
  bool listed = false;       // a listing has ended since the sign-in
  // A listing was started since the sign-in: the first open status lists the
  // folder only while this is clear.
  bool listedSinceSignIn = false;
  DrawnClicks<DrawnEntry> pathBtns;
  std::optional<api::VaultSecret> currentSecret;
  bool secretLoading = false;
  toolkit::Clickable backBtn;
  std::vector<std::string> secretKeys;
  std::vector<std::string> secretVals;
  std::vector<toolkit::Editor> keyEditors;
  std::vector<toolkit::Editor> valEditors;
  toolkit::Clickable saveBtn, deleteBtn;
  bool showNewSecret = false;
  toolkit::Editor newPathEd, newKeyEd, newValEd;
  toolkit::Clickable newSecretBtn, newCancelBtn, addNewBtn;

  // ---- environment ----
  std::string envPath;
  std::optional<api::VaultSecret> envSecret;
  std::vector<toolkit::Editor> envEditors;
  std::vector<std::string> envKeys;
  std::vector<std::string> envVals;
  toolkit::Clickable envSaveBtn, envLoadBtn, syncRunnerBtn;
  std::vector<api::Runner> runners;
  DrawnClicks<DrawnRunner> runnerBtns;
  std::string selectedRunner;
  std::string selectedName;
  bool showRunnerList = false;
  toolkit::Clickable runnerListBtn;
  bool runnersLoaded = false;

  // ---- tokens and audit ----
  std::vector<api::VaultToken> tokens;
  std::vector<toolkit::Clickable> tokenDelBtns;
  bool showNewToken = false;
  toolkit::Editor tokNameEd, tokProjEd, tokPolicyEd, tokTTLEd;
  toolkit::Clickable tokCreateBtn, tokCancelBtn;
  // The token the message line reports as created, shown selectable there.
  std::string newToken;
  toolkit::Editor newTokenBox;
  std::vector<api::VaultAuditEntry> auditEntries;
  toolkit::Editor auditPathEd;
  toolkit::Clickable auditBtn;

  // Bumped at sign-out: a task of an older session applies nothing.
  unsigned long session = 0;
  // The latest started of each kind; an older one's result is dropped.
  unsigned long listSeq = 0, readSeq = 0, envSeq = 0, auditSeq = 0;

  void loadTabData();
  void loadSecretPaths();
  void readSecret(const std::string& path);
  // A refresh's success clears the message line; the tab's own fetch does not.
  void loadAudit(const std::string& path, bool clearErr);

  void handleSecretEvents(Context& gtx);
  void handleEnvEvents(Context& gtx);
  void handleTokenEvents(Context& gtx);
  void handleAuditEvents(Context& gtx);
  void dropNewToken();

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
