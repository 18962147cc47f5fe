/*
 * Declares the assistant chat state: its messages, input field, busy flag and client. NewAI builds
 * it with a greeting message.
 */
#pragma once
#include <string>
#include <vector>

#include "ui/page/helpers.h"

namespace zelmora::ui::page {

struct aiMessage {
  std::string role;  // "ai" or "user"
  std::string text;
};

struct AI {
  std::shared_ptr<api::Client> Client;

  Rect Layout(Context& gtx, const Theme& th);
  void ClearChat();
  int MessageCount() const { return static_cast<int>(messages.size()); }

  std::vector<aiMessage> messages;
  toolkit::Editor input;
  bool busy = false;
};

AI NewAI();

}  // namespace zelmora::ui::page
