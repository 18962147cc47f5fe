// The shell's side of the debug server's automation commands.
#include "ui/debug/debug.h"
#include "ui/debug/targets.h"
#include "ui/shell/app.h"
#include "ui/util/text.h"

namespace zelmora::ui {

using namespace toolkit;

namespace {

// Formats the parameters for the log in the map's key order, masking the "pass" value; for user
// "ann" and pass "x" it gives "params=map[pass:*** user:ann]".
std::string paramsText(const std::map<std::string, std::string>& params) {
  std::string out = "params=map[";
  bool first = true;
  for (const auto& [k, v] : params) {
    if (!first) out += " ";
    first = false;
    out += k + ":" + (k == "pass" ? std::string("***") : v);
  }
  return out + "]";
}

}  // namespace

// Drains every queued command in one frame; each is answered here, except a login or register that
// reaches startAutomationAuth, which answers later.
void App::processCommands() {
  while (auto cmd = debug::NextCommand()) {
    // A command between two presses makes them two aims, not a double-click.
    InterruptPresses();
    debug::Log("cmd", cmd->Action, paramsText(cmd->Params));
    // A missing parameter reads as an empty string.
    const auto param = [&](const char* k) {
      auto it = cmd->Params.find(k);
      return it == cmd->Params.end() ? std::string() : it->second;
    };
    if (cmd->Action == "click") {
      cmd->Answer(handleClick(param("target")));
    } else if (cmd->Action == "navigate") {
      const std::string key = param("route");
      const auto r = RouteByKey(key);
      if (!r) {
        cmd->Answer("error: unknown route " + key);
      } else if (*r != RouteLogin && !user) {
        cmd->Answer("error: not logged in");
      } else {
        navigateTo(*r);
        RequestFrame();
        cmd->Answer("ok: navigated to " + key);
      }
    } else if (cmd->Action == "login" || cmd->Action == "register") {
      if (!client) {
        cmd->Answer("error: no client connection");
      } else {
        startAutomationAuth(*cmd, cmd->Action == "register");
      }
    } else {
      cmd->Answer("error: unknown command " + cmd->Action);
    }
  }
}

// The work lambda holds its own copies of the client, the command and the credentials, so it reads
// nothing from the App; a failure is answered from there, while success is answered by the apply
// lambda only once the session is taken.
void App::startAutomationAuth(const debug::Command& cmd, bool create) {
  const auto get = [&](const char* k) {
    auto it = cmd.Params.find(k);
    return it == cmd.Params.end() ? std::string() : it->second;
  };
  page::GoFor(
      page::Ticket{},
      [c = client, cmd, create, name = get("user"), pass = get("pass")] {
        // Registration makes the address from the name, so user "ann" registers as ann@ followed
        // by RegisterMailDomain.
        auto res = create ? c->Register(name, name + "@" + page::RegisterMailDomain, pass)
                          : c->Login(name, pass);
        if (!res.Ok()) {
          if (!create) debug::Log("cmd", "login_fail", res.Err);
          cmd.Answer("error: " + res.Err);
        } else {
          debug::Log("cmd", create ? "register_ok" : "login_ok", "user=" + res.Value.User.Username);
        }
        return res;
      },
      [this, cmd, create](const auto& res) {
        if (!res.Ok()) {
          // A failed registration leaves err as it was; only a failed login shows its error.
          if (!create) err = res.Err;
          return;
        }
        // Answered once the user is taken, so that the harness's next command
        // finds the session it was told about.
        const api::User& u = res.Value.User;
        user = u;
        admin.SignedIn = u;
        changeRoute(RouteDashboard, {.Highlight = true, .Load = RouteChange::Fresh});
        repos.Reload();
        cmd.Answer((create ? "ok: registered as " : "ok: logged in as ") + u.Username);
      });
}

std::string App::handleClick(const std::string& target) {
  using debug::TargetKind;
  const debug::ClickTarget t = debug::ParseClickTarget(target);
  // A target without an index gets -1, which the sidebar and project tab checks refuse.
  const long long n = t.Index.value_or(-1);
  switch (t.Kind) {
    case TargetKind::Sidebar: {
      if (n < 0 || n >= static_cast<long long>(sidebarRoutes.size()))
        return "error: invalid sidebar index";
      // Also when the route is shown already.
      changeRoute(sidebarRoutes[static_cast<size_t>(n)],
                  {.Highlight = true, .Load = RouteChange::Asked});
      RequestFrame();
      // The route is read after changeRoute, so the answer names the route just made current.
      return util::Format("ok: sidebar %d \xE2\x86\x92 %s", n, RouteKey(route));
    }
    case TargetKind::Repo: {
      const auto r = repos.RepoAt(static_cast<int>(n));
      if (!r) return "error: no repo at index";
      // The route change keeps what the screen holds by default, so the detail shows the load
      // started here instead of loading again.
      repoDetail.Load(r->ID);
      changeRoute(RouteRepoDetail);
      RequestFrame();
      return "ok: opened repo " + r->Name;
    }
    case TargetKind::Project: {
      const auto p = projects.ProjectAt(static_cast<int>(n));
      if (!p) return "error: no project at index";
      projectDetail.Load(p->ID);
      changeRoute(RouteProjectDetail);
      RequestFrame();
      return "ok: opened project " + p->Name;
    }
    case TargetKind::User:
      if (n >= admin.Count()) return "error: no user at index";
      // Opens that user's profile on the users screen, as a click on its row does.
      admin.Reload();
      admin.OpenUserAt(static_cast<int>(n));
      navigateTo(RouteAdmin);
      RequestFrame();
      return util::Format("ok: opening user %d", n);
    case TargetKind::Tab:
      // Tab indexes above 3 are refused.
      if (n > 3) return util::Format("error: invalid tab %d", n);
      // A load asked for, as navigation asks: counted so that a harness can
      // tell the trees drawn after it.
      ++reloadsAsked;
      repoDetail.SetTab(static_cast<int>(n));
      RequestFrame();
      return util::Format("ok: switched to tab %d", n);
    case TargetKind::ProjectTab:
      if (n < 0 || n > 9) return util::Format("error: invalid project tab %d", n);
      projectDetail.SetTab(static_cast<int>(n));
      RequestFrame();
      return util::Format("ok: project tab %d", n);
    case TargetKind::Unknown:
      break;
  }
  return "error: unknown target " + target;
}

}  // namespace zelmora::ui
