#include "ui/page/home/login.h"

#include "ui/page/common/widgets.h"
#include "ui/toolkit/align.h"

namespace zelmora::ui::page {

using namespace toolkit;
using namespace theme;

namespace {

// A sign-in field: one line, Enter submits; no box of its own.
EditorStyle field(const Theme& th, Editor& e) {
  e.SingleLine = true;
  e.Submit = true;
  return th.Editor();
}

// A caption above a field.
void label(const Theme& th, std::string_view text) {
  Label(text, th.Text(th.Body(), ColorTextMuted));
  Gap(4);
}

ButtonStyle cardButton(const Theme& th, Color background) {
  ButtonStyle s = ButtonLook(background, th.ContrastFg, th.Body(), 6, Insets::VH(10, 12));
  s.MinWidth = AvailWidth() / Scale();
  return s;
}

}  // namespace

std::string RegisterMail(const std::string& username) {
  return username + "@" + RegisterMailDomain;
}

std::string Login::EditorText(std::string_view name) const {
  if (name == "username") return username.Text;
  if (name == "password") return password.Text;
  return {};
}

Rect Login::Layout(Context&, const Theme& th) {
  // Enter in the user-name field does nothing.
  while (username.Submitted()) {
  }
  while (password.Submitted()) doLogin();
  while (loginBtn.Clicked()) doLogin();
  while (regBtn.Clicked()) doRegister();
  return Center("##login", [&] { layoutCard(th); });
}

void Login::layoutCard(const Theme& th) {
  password.Mask = true;
  Width(Dp(380), [&] {
    Behind(
        [&] {
          Inset({40, 32, 40, 32}, [&] {
            TextStyle title = th.Text(th.TextSize * 34 / 16, ColorAccent);
            title.Alignment = Align::End;
            Label("Zelmora", title);
            Gap(8);
            TextStyle sub = th.Text(th.Body(), ColorTextMuted);
            sub.Alignment = Align::End;
            Label("DevOps Platform", sub);
            Gap(32);
            label(th, "Username");
            username.Layout(field(th, username), "username");
            Gap(16);
            label(th, "Password");
            password.Layout(field(th, password), "password");
            Gap(24);
            if (!err.empty()) {
              LayoutErrorText(th, err, th.Body());
              Gap(12);
            }
            Button(loginBtn, loading ? "..." : "Sign In", cardButton(th, ColorAccent));
            Gap(12);
            Button(regBtn, "Create Account", cardButton(th, ColorSurfaceAlt));
          });
        },
        [&](const Rect& r) {
          FillRoundRect(r, Dp(12), ColorSurface);
          StrokeRoundRect(r, Dp(12), 1, ColorBorder);
        });
  });
}

void Login::doLogin() {
  if (loading || !Client) return;
  start(false);
}

void Login::doRegister() {
  if (loading || !Client) return;
  start(true);
}

// The texts go exactly as typed: nothing trimmed, empty texts allowed.
void Login::start(bool create) {
  loading = true;
  err.clear();
  // The answer always lands: sign-out leads to this screen, it voids nothing
  // on its way here.
  GoFor(
      Ticket{},
      [c = Client, name = username.Text, pass = password.Text, create] {
        // Asking again is the user's retry: a server that came back is tried now.
        c->ResetConnectionBackoff();
        return create ? c->Register(name, RegisterMail(name), pass) : c->Login(name, pass);
      },
      [this](auto res) {
        if (res.Ok())
          user = res.Value.User;
        else
          err = res.Err;
        loading = false;
      });
}

void Login::PublishState(DebugState& m) const {
  m["username_len"] = Figure(EditorText("username").size());
  m["password_len"] = Figure(EditorText("password").size());
}

void Login::PublishTree(DebugNodes& nodes) const {
  for (const char* name : {"username", "password"})
    nodes.push_back(DebugNode("editor", name, {{"len", std::to_string(EditorText(name).size())}}));
  nodes.push_back(DebugNode("button", "sign_in"));
  nodes.push_back(DebugNode("button", "create_account"));
}

// Whether a field has the keyboard tells a harness when it may type.
void Login::PublishDetail(DebugState& m, DebugNodes& nodes) const {
  m["focus"] = std::string(username.Focused() ? "username" : password.Focused() ? "password" : "");
  for (debug::TreeNode& n : nodes) {
    if (n.Type != "editor") continue;
    const bool focused = (n.Name == "username" ? username : password).Focused();
    n.Props["focused"] = focused ? "true" : "false";
  }
}

}  // namespace zelmora::ui::page
