// Shortcuts, navigation and the per-frame state update.
#include "ui/debug/store.h"
#include "ui/shell/app.h"

namespace zelmora::ui {

using namespace toolkit;

namespace {

static_assert(sidebarRoutes.size() >= 9, "Ctrl+1..9 open the sidebar's first nine entries");

const std::vector<KeyFilter>& globalFilters() {
  static const std::vector<KeyFilter> filters = [] {
    std::vector<KeyFilter> f = {{"F1", {}}, {"F5", {}}, {"\xE2\x8E\x8B", {}}};
    Modifiers ctrlShift;
    ctrlShift.Ctrl = ctrlShift.Shift = true;
    f.push_back({"B", ctrlShift});
    Modifiers ctrl;
    ctrl.Ctrl = true;
    for (char d = '1'; d <= '9'; ++d) f.push_back({std::string(1, d), ctrl});
    return f;
  }();
  return filters;
}

}  // namespace

void App::handleKeys(Context& gtx) {
  if (route == RouteLogin) return;
  while (auto k = gtx.TakeKey(globalFilters())) {
    if (!k->Press) continue;
    debug::Logf("keys", "press", "name=%s mod=%v", k->Name, k->Mods.String());
    const std::string& n = k->Name;
    if (n == "F1") {
      if (route == RouteDocs) {
        debug::Log("keys", "F1",
                   "docs\xE2\x86\x92"
                   "dashboard");
        navigateTo(RouteDashboard);
      } else {
        debug::Log("keys", "F1",
                   "\xE2\x86\x92"
                   "docs");
        navigateTo(RouteDocs);
      }
    } else if (n == "F5") {
      debug::Log("keys", "F5", "reload " + std::string(RouteKey(route)));
      reloadCurrent();
    } else if (n == "\xE2\x8E\x8B") {
      if (route == RouteDocs) {
        debug::Log("keys", "Esc",
                   "docs\xE2\x86\x92"
                   "dashboard");
        navigateTo(RouteDashboard);
      } else if (route == RouteRepoDetail) {
        debug::Log("keys", "Esc", "repo_detail\xE2\x86\x92repos");
        navigateTo(RouteRepos);
      } else if (route == RouteProjectDetail) {
        debug::Log("keys", "Esc", "project_detail\xE2\x86\x92projects");
        navigateTo(RouteProjects);
      }
    } else if (n == "B") {
      debug::Log("keys", "Ctrl+Shift+B", "\xE2\x86\x92kanban (bug report)");
      navigateTo(RouteKanban);
    } else {
      const Route target = sidebarRoutes[static_cast<size_t>(n[0] - '1')];
      debug::Logf("keys", "Ctrl+" + n, "\xE2\x86\x92%s", RouteKey(target));
      navigateTo(target);
    }
  }
}

void App::navigateTo(Route r) {
  if (r == route) return;
  debug::Logf("nav", "navigate", "%s \xE2\x86\x92 %s", RouteKey(route), RouteKey(r));
  changeRoute(r, {.Highlight = true, .Load = RouteChange::Asked});
}

void App::changeRoute(Route r, RouteChange how) {
  route = r;
  if (const int i = SidebarIndex(r); how.Highlight && i >= 0) sidebar.Active = i;
  switch (how.Load) {
    case RouteChange::Kept:
      break;
    case RouteChange::Fresh:
      screenAt(r).Reload();
      break;
    case RouteChange::Asked:
      reloadCurrent();
      break;
  }
}

void App::reloadCurrent() {
  ++reloadsAsked;
  // The user asks again: a server that came back must be tried now, not after
  // the connection's reconnect wait.
  if (client) client->ResetConnectionBackoff();
  if (ReloadedByNavigation(route)) screenAt(route).Reload();
}

void App::signOut() {
  topbar.LogoutHit = false;
  // The server is told with the token held at sign-out, taken before it is cleared.
  if (client) {
    Go([c = client, token = client->Token()]() -> Apply {
      c->Logout(token);
      return {};
    });
    client->SetToken("");
  }
  user.reset();
  topbar.Username.clear();
  // Nothing of the user stays on any screen, and nothing still on its way for
  // them lands on one.
  for (page::Screen* screen : screens) screen->SignOut();
  onboarding.SignOut();
  showOnboarding = false;
  orgCheck = 0;
  modal.SignOut();
  // ImGui's own copy of the field edited last goes too.
  ForgetEditedText();
  changeRoute(RouteLogin);
  debug::Log("auth", "logout", "");
}

void App::askOnboarding() {
  // The window goes on meanwhile: the dashboard shows at once, its load held
  // until the answer says the wizard does not come first.
  dashboard.Hold = true;
  const unsigned long asked = orgCheck = ++orgChecks;
  onboarding.ShouldShow([this, asked](bool show) {
    ++orgAnswers;
    if (asked != orgCheck) return;
    orgCheck = 0;
    dashboard.Hold = false;
    showOnboarding = show;
  });
}

void App::update(Context& gtx) {
  if (route == RouteLogin) {
    if (auto u = login.LoggedInUser()) {
      user = *u;
      admin.SignedIn = *u;
      topbar.Username = u->Username;
      debug::Log("auth", "login_ok", "user=" + u->Username);
      // The highlight shows where a sign-in lands, not where the last user left.
      changeRoute(RouteDashboard, {.Highlight = true, .Load = RouteChange::Fresh});
      repos.Reload();
      askOnboarding();
    }
  }
  if (user) {
    bool signedOut = false;
    if (topbar.LogoutHit) {
      signOut();
      signedOut = true;
    }
    // A click seen in the frame that signed out is dropped with the session.
    if (signedOut) sidebar.DropClicks();
    const long i = signedOut ? -1 : sidebar.Clicked(gtx);
    if (i >= 0 && static_cast<size_t>(i) < sidebarRoutes.size()) {
      const Route r = sidebarRoutes[static_cast<size_t>(i)];
      if (r != route) {
        debug::Logf("sidebar", "click", "item=%d \xE2\x86\x92 %s", i, RouteKey(r));
        changeRoute(r, {.Highlight = true, .Load = RouteChange::Asked});
      }
    }
  }
  if (route == RouteRepos) {
    const int i = repos.ClickedRepo(gtx);
    if (i >= 0) {
      if (auto r = repos.RepoAt(i)) {
        debug::Logf("repos", "click", "repo=%s id=%s", r->Name, r->ID);
        repoDetail.Load(r->ID);
        changeRoute(RouteRepoDetail);
      }
    }
  }
  if (route == RouteProjects) {
    const int i = projects.ClickedProject(gtx);
    if (i >= 0) {
      if (auto p = projects.ProjectAt(i)) {
        debug::Logf("projects", "click", "project=%s id=%s", p->Name, p->ID);
        projectDetail.Load(p->ID);
        changeRoute(RouteProjectDetail);
      }
    }
  }
  if (route == RouteProjectDetail && projectDetail.BackClicked(gtx))
    changeRoute(RouteProjects, {.Load = RouteChange::Fresh});
  // The page's own "Run Pipeline" asks the same as the top bar's "+ Pipeline".
  if (route == RoutePipelines && pipelines.RunClicked())
    openModal(ModalPipeline, "trigger_pipeline");
  if (topbar.ActionClicked(gtx)) {
    switch (route) {
      case RouteDashboard:
      case RouteProjects:
        openModal(ModalProject, "create_project");
        break;
      case RouteRepos:
        openModal(ModalRepo, "create_repo");
        break;
      case RoutePipelines:
        openModal(ModalPipeline, "trigger_pipeline");
        break;
      case RouteKanban:
        openModal(ModalTask, "create_task");
        break;
      case RouteAI:
        ai.ClearChat();
        debug::Log("ai", "clear_chat", "");
        break;
      case RouteSecurity:
        security.ShowAddForm();
        debug::Log("security", "show_form", "");
        break;
      default:
        break;
    }
  }
  if (modal.CancelClicked(gtx)) {
    debug::Log("modal", "cancel", "");
    modal.Close();
  }
  if (modal.SubmitClicked(gtx)) handleModalSubmit();
}

void App::openModal(ModalType t, const char* what) {
  modal.Open(t);
  debug::Log("modal", "open", what);
}

void App::handleModalSubmit() {
  if (!client) {
    modal.SetError("No server connection");
    return;
  }
  modal.SetLoading();
  std::shared_ptr<api::Client> c = client;
  // The outcome applies only to the dialog that started it, not to one
  // opened again after a Cancel.
  const auto outcome = [this](page::Screen& reload) {
    return [this, reload = &reload](const util::Error& err) {
      if (modal.Active == ModalNone) return;
      if (!err.empty()) {
        modal.SetError(err);
        return;
      }
      modal.Close();
      reload->Reload();
    };
  };
  const page::Ticket opening = modal.openings.Take();
  switch (modal.Active) {
    case ModalRepo: {
      debug::Logf("modal", "submit", "create_repo name=%s", modal.RepoName());
      page::GoFor(
          opening,
          [c, name = modal.RepoName(), desc = modal.RepoDesc()] {
            return c->CreateRepo(name, desc, false).Err;
          },
          outcome(repos));
      break;
    }
    case ModalProject: {
      const std::string word = modal.ProjMethodology();
      debug::Logf("modal", "submit", "create_project name=%s methodology=%s", modal.ProjName(),
                  word);
      page::GoFor(
          opening,
          [c, name = modal.ProjName(), desc = modal.ProjDesc(), word] {
            return c->CreateProject(name, desc, false, word).Err;
          },
          outcome(projects));
      break;
    }
    case ModalTask: {
      debug::Logf("modal", "submit", "create_task title=%s", modal.TaskTitle());
      page::GoFor(
          opening,
          [c, project = kanban.ActiveProjectID(), title = modal.TaskTitle(),
           desc = modal.TaskDesc()] { return c->CreateTask(project, title, desc); },
          outcome(kanban));
      break;
    }
    case ModalPipeline: {
      debug::Logf("modal", "submit", "trigger_pipeline repo=%s branch=%s", modal.PipeRepo(),
                  modal.PipeBranch());
      page::GoFor(
          opening,
          [c, typed = modal.PipeRepo(), branch = modal.PipeBranch()] {
            // No screen shows an identifier: a name is looked up in the
            // server's list. Without the list the text goes as typed, and the
            // server decides.
            std::string repo = typed;
            if (auto repos = c->ListRepos(); repos.Ok()) {
              auto id = PipelineRepoID(repos.Value, typed);
              if (!id.Ok()) return id.Err;
              repo = id.Value;
            }
            return c->TriggerPipeline(repo, branch, "", "manual").Err;
          },
          outcome(pipelines));
      break;
    }
    default:
      modal.loading = false;
      break;
  }
}

}  // namespace zelmora::ui
