#pragma once
#include <optional>
#include <string>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

// The sign-in screen: sign in or create an account.
struct Login {
  std::shared_ptr<api::Client> Client;

  Rect Layout(Context& gtx, const Theme& th);

  // The user recorded by the last successful sign-in or account creation.
  std::optional<api::User> LoggedInUser() const { return user; }
  void ClearUser() { user.reset(); }
  bool IsLoading() const { return busy; }
  // "username" or "password": that field's text; empty for any other name.
  std::string EditorText(std::string_view name) const;
  // Forgets the typed password (sign-out).
  void ClearPassword() { password.Text.clear(); }

  toolkit::Editor username;
  toolkit::Editor password;
  toolkit::Clickable signInBtn;
  toolkit::Clickable registerBtn;
  bool busy = false;
  std::string err;
  std::optional<api::User> user;
};

}  // namespace zelmora::ui::page
