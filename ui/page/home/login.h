#pragma once
#include <optional>
#include <string>

#include "ui/page/common/helpers.h"

namespace zelmora::ui::page {

// The domain of the e-mail address an account is created with, by the sign-up
// button and by the automation register command alike.
inline constexpr const char* RegisterMailDomain = "zelmora.local";

// The sign-in screen: sign in or create an account. It records the user a
// call returned; the shell takes it from there.
struct Login : ClientScreen {
  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;

  // The user recorded by the last successful sign-in or account creation.
  std::optional<api::User> LoggedInUser() const { return user; }
  void ClearUser() { user.reset(); }
  bool IsLoading() const { return loading; }
  // "username" or "password": that field's text; empty for any other name.
  std::string EditorText(std::string_view name) const;
  // Forgets the typed password (sign-out), overwriting it first.
  void ClearPassword() { password.Forget(); }
  // Sign-out: the user taken and the password typed go. The rest stays, not
  // made anew: the next sign-in starts from the name typed last, and the
  // password is overwritten in place rather than dropped.
  void SignOut() override {
    ClearUser();
    ClearPassword();
  }

  void doLogin();
  void doRegister();

  toolkit::Editor username;
  toolkit::Editor password;
  toolkit::Clickable loginBtn;
  toolkit::Clickable regBtn;
  std::optional<api::User> user;
  util::Error err;
  bool loading = false;

 private:
  void start(bool create);
  void layoutCard(const Theme& th);
};

// The e-mail address an account for this user name is created with.
std::string RegisterMail(const std::string& username);

}  // namespace zelmora::ui::page
