#pragma once
// The AI assistant: a conversation kept in memory, questions typed or picked
// from four chips, answers appended as they arrive.
#include <array>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

struct aiMessage {
  std::string role;  // "ai" or "user"
  std::string text;
};

inline constexpr std::array<const char*, 4> aiSuggestions = {"tasks", "pipelines", "releases",
                                                             "status"};

// The conversation as the server reads it: "assistant" for the screen's own
// messages, "user" for any other.
std::vector<api::ChatMessage> aiHistory(const std::vector<aiMessage>& messages);

struct AI : ClientScreen {
  // The greeting alone, the field sending on Enter.
  AI();

  Rect Layout(Context& gtx, const Theme& th) override;
  void PublishState(DebugState& m) const override;
  void PublishTree(DebugNodes& nodes) const override;
  void PublishDetail(DebugState& m, DebugNodes& nodes) const override;
  void ClearChat();
  int MessageCount() const { return static_cast<int>(messages.size()); }
  // Sign-out: back to the greeting alone; answers still on their way for the
  // old user are dropped.
  void SignOut() override;

  void sendMessage();
  void addAIResponse(const std::string& question);
  Rect layoutInputRow(Context& gtx, const Theme& th);
  Rect layoutMessage(Context& gtx, const Theme& th, const aiMessage& m);

  std::vector<aiMessage> messages;
  toolkit::Editor inputEd;
  toolkit::Clickable sendBtn;
  std::array<toolkit::Clickable, 4> sugBtns;

 private:
  void handleInput();
  void append(std::string role, std::string text);
  float messageHeight(const Theme& th, size_t i, float widthPx);

  // Heights of the rows, gap included, at the width they were measured for.
  std::vector<float> heights;
  float heightsWidth = -1;
  unsigned long version = 0;
  toolkit::RowTops tops;
  toolkit::ScrollSpot listSpot;  // as last laid out, for the debug detail
};

AI NewAI();

}  // namespace zelmora::ui::page
