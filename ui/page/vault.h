/*
 * Declares a Vault page holding two client handles, a list of secret names, and flags for a
 * requested load and a running load.
 */
#pragma once
#include <vector>

#include "ui/api/vault.h"
#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Vault {
  std::shared_ptr<api::VaultClient> VaultClient;
  std::shared_ptr<api::Client> GRPCClient;

  Rect Layout(Context& gtx, const Theme& th);
  // Reload only sets needLoad.
  void Reload() { needLoad = true; }
  int SecretCount() const { return static_cast<int>(secrets.size()); }

  std::vector<std::string> secrets;
  bool needLoad = false;
  bool loading = false;
};

}  // namespace zelmora::ui::page
