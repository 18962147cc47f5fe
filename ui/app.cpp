/*
 * Builds the application shell and runs its frame loop. NewApp creates one client through the
 * given factory, hands that same client to every screen and wires the callbacks that move between
 * screens. Run starts a detached 200 ms ticker that invalidates the window, then handles window
 * events until Destroy, and each frame calls Frame. Frame runs its steps in a fixed order and ends
 * with layout, which draws either the login screen alone or the sidebar, topbar and content shell,
 * with the modal drawn over it.
 */
#include "ui/app.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/debug/debug.h"

namespace zelmora::ui {

using namespace toolkit;

std::string Version = "dev";

std::unique_ptr<App> NewApp(const std::string& server, bool insecure, int debugPort,
                            const ClientFactory& makeClient) {
  auto a = std::make_unique<App>();
  a->th = theme::New();
  a->route = RouteLogin;
  a->debugEnabled = debugPort > 0;
  a->sidebar.Active = 0;
  a->ai = page::NewAI();
  // The debug server runs only when debugPort is positive; a port of 0 or below leaves debugging
  // off and starts no thread.
  if (a->debugEnabled) {
    debug::Enable();
    std::thread([debugPort] { debug::Serve(debugPort); }).detach();
    debug::Log("app", "init", "server=" + server);
  }
  auto made = makeClient(server, insecure);
  App& app = *a;
  // When the factory fails, the error is kept in err and no screen gets a client, but
  // repoDetail.OnBack below is still wired in both cases.
  if (!made.Ok()) {
    app.err = made.Err;
    debug::Log("app", "connect_err", made.Err);
  } else {
    app.client = made.Value;
    // Every listed screen shares the one client pointer; a new screen that is left out of this
    // list gets no client here.
    for (std::shared_ptr<api::Client>* c : {&app.login.Client,         &app.dashboard.Client,
                                            &app.repos.Client,         &app.repoDetail.Client,
                                            &app.kanban.Client,        &app.projects.Client,
                                            &app.notes.Client,         &app.problems.Client,
                                            &app.pipelines.Client,     &app.admin.Client,
                                            &app.projectDetail.Client, &app.security.Client,
                                            &app.backup.Client,        &app.ai.Client,
                                            &app.docs.Client,          &app.audit.Client,
                                            &app.orgs.Client,          &app.agents.Client,
                                            &app.messages.Client,      &app.cluster.Client,
                                            &app.onboarding.Client})
      *c = app.client;
    // The docs view nested inside projectDetail is not in the list above, so it is given the
    // client separately.
    app.projectDetail.docs.Client = app.client;
    app.dashboard.Version = Version;
    app.docs.Reload();
    // These callbacks capture app by reference. That stays valid for the App's lifetime because
    // the App lives on the heap behind the unique_ptr, and moving the pointer does not move the
    // App.
    app.onboarding.OnDone = [&app] {
      app.showOnboarding = false;
      app.dashboard.Reload();
    };
    app.vault.VaultClient = app.client->NewVaultClient();
    app.vault.GRPCClient = app.client;
  }
  app.repoDetail.OnBack = [&app] {
    app.route = RouteRepos;
    app.repos.Reload();
  };
  return a;
}

std::string App::Run(Window& w) {
  // Results of background work become visible within one tick at the latest.
  std::thread([&w] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      w.Invalidate();
    }
  }).detach();
  // Both hooks call the same Invalidate, so a frame request or a queued debug command starts a
  // frame without waiting for the next tick.
  SetFrameRequester([&w] { w.Invalidate(); });
  if (debugEnabled) debug::SetInvalidate([&w] { w.Invalidate(); });
  for (;;) {
    const WindowEvent e = w.NextEvent();
    // On Destroy the client is closed and the event's error is returned, and no further frame is
    // drawn.
    if (e.Kind == EventKind::Destroy) {
      if (client) client->Close();
      return e.Err;
    }
    Context& gtx = w.BeginFrame();
    Frame(gtx);
    w.EndFrame();
  }
}

// laidRoute is set only after layout, so during this frame's earlier steps it still holds the
// route drawn in the previous frame.
void App::Frame(Context& gtx) {
  ApplyFinished();
  processCommands();
  handleKeys(gtx);
  update(gtx);
  syncDebugState();
  buildTree();
  layout(gtx);
  laidRoute = route;
}

Rect App::layout(Context& gtx) {
  const Rect all{ImVec2(0, 0), gtx.Max};
  FillRect(all, theme::ColorBg);
  PushRegion(all);
  SetCursor(all.Min);
  Rect laid;
  // The login route draws only the login screen, with no sidebar, topbar or modal.
  if (route == RouteLogin) {
    laid = login.Layout(gtx, th);
  } else {
    // Read anew every frame, so the 200 ms tick shows a change of the light.
    sidebar.Online = topbar.Online = !client || client->Online();
    Flex row("##shell", Axis::Horizontal);
    row.Rigid([&] { sidebar.Layout(gtx, th); });
    row.Flexed(1, [&] {
      Flex col("##main", Axis::Vertical);
      col.Rigid([&] { topbar.Layout(gtx, th, RouteTitle(route), RouteAction(route)); });
      col.Flexed(1, [&] {
        // The screen may fill the content area but not spill out of it.
        const Rect content = Region();
        PushClip(content);
        layoutContent(gtx);
        PopClip();
      });
      col.End();
    });
    laid = row.End();
    // The modal is drawn after the shell row, so it appears on top of it.
    if (modal.Active != ModalNone) modal.Layout(gtx, th);
  }
  PopRegion();
  return laid;
}

void App::layoutContent(Context& gtx) {
  // Onboarding takes precedence over every route. Routes not named in the switch fall through to
  // the dashboard.
  if (showOnboarding) {
    onboarding.Layout(gtx, th);
    return;
  }
  switch (route) {
    case RouteRepos:
      repos.Layout(gtx, th);
      break;
    case RouteRepoDetail:
      repoDetail.Layout(gtx, th);
      break;
    case RoutePipelines:
      pipelines.Layout(gtx, th);
      break;
    case RouteProjects:
      projects.Layout(gtx, th);
      break;
    case RouteKanban:
      kanban.Layout(gtx, th);
      break;
    case RouteAI:
      ai.Layout(gtx, th);
      break;
    case RouteAdmin:
      admin.Layout(gtx, th);
      break;
    case RouteBackup:
      backup.Layout(gtx, th);
      break;
    case RouteProjectDetail:
      projectDetail.Layout(gtx, th);
      break;
    case RouteSecurity:
      security.Layout(gtx, th);
      break;
    case RouteVault:
      vault.Layout(gtx, th);
      break;
    case RouteDocs:
      docs.Layout(gtx, th);
      break;
    case RouteAudit:
      audit.Layout(gtx, th);
      break;
    case RouteOrgs:
      orgs.Layout(gtx, th);
      break;
    case RouteAgents:
      agents.Layout(gtx, th);
      break;
    case RouteMessages:
      messages.Layout(gtx, th);
      break;
    case RouteCluster:
      cluster.Layout(gtx, th);
      break;
    case RouteNotes:
      notes.Layout(gtx, th);
      break;
    case RouteProblems:
      problems.Layout(gtx, th);
      break;
    default:
      dashboard.Layout(gtx, th);
      break;
  }
}

}  // namespace zelmora::ui
