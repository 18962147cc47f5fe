/*
 * Holds the security screen's SSH and mTLS key lists and its add-key form state, and the count
 * accessors give the list sizes as int.
 */
#pragma once
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct Security : Loadable {
  Rect Layout(Context& gtx, const Theme& th);
  // Opens the add-key form on empty fields.
  void ShowAddForm();
  int KeyCount() const { return static_cast<int>(keys.size()); }
  int MTLSKeyCount() const { return static_cast<int>(mtlsKeys.size()); }

  std::vector<api::SSHKey> keys;
  std::vector<api::MTLSKey> mtlsKeys;
  bool showForm = false;
  toolkit::Editor keyName;
  toolkit::Editor keyValue;
  std::string err;
};

}  // namespace zelmora::ui::page
