/*
 * Builds the application object and runs its frame loop. NewApp sets up the theme, starts the
 * debug server on its own thread when a port is given, and connects every screen and the wizard to
 * the one client; a client that cannot be made leaves its error in err. Run waits for window
 * events and, for each one that is not Destroy, runs Frame. Frame applies finished background
 * work, takes debug commands and keys, updates, tells a left screen it was left, publishes debug
 * state, and lays out the shell. layout draws either the login page alone or the sidebar, top bar,
 * clipped content and any open dialog.
 */
#include "ui/shell/app.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/debug/debug.h"

namespace zelmora::ui {

using namespace toolkit;

// NewApp copies this into the dashboard, so a value set after NewApp runs is not shown there.
std::string Version = "dev";

std::unique_ptr<App> NewApp(const std::string& server, bool insecure, int debugPort,
                            const ClientFactory& makeClient) {
  auto a = std::make_unique<App>();
  a->th = theme::New();
  a->debugEnabled = debugPort > 0;
  a->sidebar.Active = 0;
  a->ai = page::NewAI();
  if (a->debugEnabled) {
    debug::Enable();
    // Detached: the server runs for the rest of the process and nothing joins it.
    std::thread([debugPort] { debug::Serve(debugPort); }).detach();
    debug::Log("app", "init", "server=" + server);
  }
  auto made = makeClient(server, insecure);
  App& app = *a;
  if (!made.Ok()) {
    app.err = made.Err;
    debug::Log("app", "connect_err", made.Err);
  } else {
    app.client = made.Value;
    for (page::Screen* screen : app.screens) screen->Connect(app.client);
    app.onboarding.Connect(app.client);
    app.dashboard.Version = Version;
    app.docs.Reload();
    // Captures the App by reference; the App lives on the heap behind the returned pointer, so
    // moving that pointer does not move it.
    app.onboarding.OnDone = [&app] {
      app.showOnboarding = false;
      app.dashboard.Reload();
    };
  }
  // Set whether or not a client was made; going back from a repository always reloads the list.
  app.repoDetail.OnBack = [&app] { app.changeRoute(RouteRepos, {.Load = RouteChange::Fresh}); };
  return a;
}

// Fills the table that screenAt, layoutContent and the rest of the shell index by route.
App::App() {
  screens[RouteLogin] = &login;
  screens[RouteDashboard] = &dashboard;
  screens[RouteRepos] = &repos;
  screens[RouteRepoDetail] = &repoDetail;
  screens[RoutePipelines] = &pipelines;
  screens[RouteProjects] = &projects;
  screens[RouteKanban] = &kanban;
  screens[RouteAI] = &ai;
  screens[RouteAdmin] = &admin;
  screens[RouteBackup] = &backup;
  screens[RouteProjectDetail] = &projectDetail;
  screens[RouteSecurity] = &security;
  screens[RouteVault] = &vault;
  screens[RouteDocs] = &docs;
  screens[RouteAudit] = &audit;
  screens[RouteOrgs] = &orgs;
  screens[RouteAgents] = &agents;
  screens[RouteMessages] = &messages;
  screens[RouteCluster] = &cluster;
  screens[RouteNotes] = &notes;
  screens[RouteProblems] = &problems;
}

page::Screen& App::screenAt(Route r) const {
  const int i = static_cast<int>(r);
  // Outside the routes, as the route table answers there: the dashboard.
  return *screens[static_cast<size_t>(i >= 0 && i < RouteCount ? i : RouteDashboard)];
}

std::string App::Run(Window& w) {
  // Results of background work become visible within one tick at the latest.
  std::thread([&w] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      w.Invalidate();
    }
  }).detach();
  SetFrameRequester([&w] { w.Invalidate(); });
  if (debugEnabled) debug::SetInvalidate([&w] { w.Invalidate(); });
  for (;;) {
    const WindowEvent e = w.NextEvent();
    // No frame is drawn for the Destroy event; the client is closed before the window's error is
    // returned.
    if (e.Kind == EventKind::Destroy) {
      if (client) client->Close();
      return e.Err;
    }
    Context& gtx = w.BeginFrame();
    Frame(gtx);
    w.EndFrame();
  }
}

void App::Frame(Context& gtx) {
  ApplyFinished();
  processCommands();
  handleKeys(gtx);
  update(gtx);
  // Leave runs once per frame for the screen laid out last, however many route changes came in
  // between.
  if (route != shownRoute) {
    screenAt(shownRoute).Leave();
    shownRoute = route;
  }
  syncDebugState();
  buildTree();
  // A request for the detail form is answered from this frame's layout.
  const uint64_t detailAsked = debug::DetailAsked();
  if (detailAsked) RecordLayout(true);
  // Taken before layout, so the detail is published for the route actually laid out even if a
  // click during layout changes the route.
  const Route laid = route;
  if (const Shown now{route, modal.Active, showOnboarding}; now != shown) {
    shown = now;
    ChangedUnderPointer();
  }
  layout(gtx);
  if (detailAsked) publishDetail(detailAsked, laid);
}

Rect App::layout(Context& gtx) {
  const Rect all{ImVec2(0, 0), gtx.Max};
  FillRect(all, theme::ColorBg);
  PushRegion(all);
  SetCursor(all.Min);
  Rect laid;
  if (route == RouteLogin) {
    // The login page has no sidebar or top bar, only its own wheel scroll.
    laid = WheelScrolled(pageScrolls[RouteLogin], 0, [&] { login.Layout(gtx, th); });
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
    // Laid out last, so the dialog's overlay sits above the shell.
    if (modal.Active != ModalNone) modal.Layout(gtx, th);
  }
  PopRegion();
  return laid;
}

void App::layoutContent(Context& gtx) {
  // Whatever does not fit the window can be brought into view with the wheel.
  if (showOnboarding) {
    WheelScrolled(wizardScroll, 0, [&] { onboarding.Layout(gtx, th); });
    return;
  }
  page::Screen& shown = screenAt(route);
  const int r = static_cast<int>(route);
  // Out-of-range routes use the dashboard's scroll, as screenAt picks the dashboard's screen.
  WheelScrolled(pageScrolls[static_cast<size_t>(r >= 0 && r < RouteCount ? r : RouteDashboard)],
                shown.View(), [&] { shown.Layout(gtx, th); });
}

}  // namespace zelmora::ui
