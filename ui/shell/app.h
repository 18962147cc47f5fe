#pragma once
// The application object: owns every screen record and the one API client for
// the whole run, and drives each frame.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/api/client.h"
#include "ui/debug/records.h"
#include "ui/page/admin/admin.h"
#include "ui/page/admin/audit.h"
#include "ui/page/admin/backup.h"
#include "ui/page/cluster/cluster.h"
#include "ui/page/code/pipelines.h"
#include "ui/page/code/repo_detail.h"
#include "ui/page/code/repos.h"
#include "ui/page/collab/agents.h"
#include "ui/page/collab/ai.h"
#include "ui/page/collab/messages.h"
#include "ui/page/collab/orgs.h"
#include "ui/page/home/dashboard.h"
#include "ui/page/home/login.h"
#include "ui/page/home/onboarding.h"
#include "ui/page/kanban/kanban.h"
#include "ui/page/knowledge/docs.h"
#include "ui/page/knowledge/notes.h"
#include "ui/page/knowledge/problems.h"
#include "ui/page/projects/detail.h"
#include "ui/page/projects/projects.h"
#include "ui/page/security/security.h"
#include "ui/page/security/vault.h"
#include "ui/shell/modal.h"
#include "ui/shell/routes.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/topbar.h"
#include "ui/theme/theme.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui {

// The build's version, from the project's, and the one the dashboard shows
// ("dev" until start-up).
inline constexpr const char* version = ZELMORA_VERSION;
extern std::string Version;

// Makes the API client; the real one unless a test puts in a stand-in.
using ClientFactory =
    std::function<util::Result<std::shared_ptr<api::Client>>(const std::string&, bool)>;

// What a route change does besides making the route current.
struct RouteChange {
  // The sidebar's highlight moves to the route's entry, where it has one.
  bool Highlight = false;
  enum Loading {
    Kept,   // the screen shows what it holds (a detail its opener loaded)
    Fresh,  // the screen loads anew, whatever the table says
    Asked,  // the user asked for it again: reloadCurrent
  } Load = Kept;
};

struct App {
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  theme::Theme th;
  // Changed through changeRoute only.
  Route route = RouteLogin;
  // The route laid out last: a screen is told when it is left.
  Route shownRoute = RouteLogin;
  std::shared_ptr<api::Client> client;
  std::optional<api::User> user;
  std::string err;
  page::Login login;
  Sidebar sidebar;
  page::Dashboard dashboard;
  page::Repos repos;
  page::RepoDetail repoDetail;
  page::Kanban kanban;
  page::Projects projects;
  page::Notes notes;
  page::Problems problems;
  page::Pipelines pipelines;
  page::Admin admin;
  page::ProjectDetail projectDetail;
  page::Security security;
  page::Vault vault;
  page::Backup backup;
  page::AI ai;
  page::Docs docs;
  page::Audit audit;
  page::Orgs orgs;
  page::Agents agents;
  page::Messages messages;
  page::Cluster cluster;
  // Not a route of its own: the wizard takes the dashboard's place while the
  // published route stays "dashboard", so it has no row in the route table.
  page::Onboarding onboarding;
  bool showOnboarding = false;
  // The sign-in whose question to the wizard is still open (0 when none):
  // a sign-out or another sign-in voids the answer on its way.
  unsigned long orgCheck = 0;
  unsigned long orgChecks = 0;
  // Answers taken, voided ones too, published so that a harness can tell
  // when one has landed.
  unsigned long orgAnswers = 0;
  // Each route's screen: what the shell lays out, reloads, signs out and
  // publishes, by the route shown.
  std::array<page::Screen*, RouteCount> screens{};
  Topbar topbar;
  Modal modal;
  // Each route's page, and the wizard's, scrolled where its content is taller
  // than the window.
  std::array<toolkit::WheelScroll, RouteCount> pageScrolls;
  toolkit::WheelScroll wizardScroll;
  bool debugEnabled = false;
  // The sidebar's highlight in the tree published last.
  long treeActive = -1;
  // Reloads asked for (navigation, sidebar, F5, the tab command), published
  // so that a harness can tell a tree drawn after its request from one drawn
  // before.
  unsigned long reloadsAsked = 0;
  // What the last frame showed: another route, dialog or wizard puts other
  // things under the pointer.
  struct Shown {
    Route At = RouteLogin;
    ModalType Dialog = ModalNone;
    bool Wizard = false;
    bool operator==(const Shown&) const = default;
  };
  Shown shown;

  // Runs the frame loop until the window is destroyed; the window's error.
  std::string Run(toolkit::Window& w);

  // One frame's steps, in the frame loop's order.
  void Frame(toolkit::Context& gtx);
  void processCommands();
  void handleKeys(toolkit::Context& gtx);
  void update(toolkit::Context& gtx);
  void syncDebugState();
  void buildTree();
  // The state and the tree's two nodes as published, and the detail form
  // with its extras from the frame laid out just now for route laid, handed
  // to the requests up to number asked.
  debug::State publishedState() const;
  debug::TreeNode publishedNav() const;
  debug::TreeNode publishedApp() const;
  void publishDetail(uint64_t asked, Route laid);
  toolkit::Rect layout(toolkit::Context& gtx);
  void layoutContent(toolkit::Context& gtx);

  // Every route change goes through here. The frame that follows tells the
  // screen left and the press guard, once for all the changes before it.
  void changeRoute(Route r, RouteChange how = {});
  // The user's navigation: nothing happens for the route shown already.
  void navigateTo(Route r);
  void reloadCurrent();
  void handleModalSubmit();
  std::string handleClick(const std::string& target);
  page::Screen& screenAt(Route r) const;

 private:
  void signOut();
  // Asks the wizard whether to show itself; the dashboard's load waits for
  // the answer.
  void askOnboarding();
  void openModal(ModalType t, const char* what);
  void startAutomationAuth(const debug::Command& cmd, bool create);
};

// Never fails: a client that cannot be made leaves its error in err.
std::unique_ptr<App> NewApp(const std::string& server, bool insecure, int debugPort,
                            const ClientFactory& makeClient = api::Client::New);

}  // namespace zelmora::ui
