/*
 * Builds the assistant chat state with a greeting and a single-line input that submits on Enter;
 * the page itself still draws only a placeholder.
 */
#include "ui/page/ai.h"

namespace zelmora::ui::page {

AI NewAI() {
  AI a;
  a.messages.push_back(
      {"ai",
       "Hi! I'm Zelmora AI assistant.\n\nAsk me about: **status**, **tasks**, **pipelines**, "
       "**releases** \xE2\x80\x94 I'll answer from project data.\n\nWith API key configured "
       "\xE2\x80\x94 full Claude AI for code review and implementation."});
  a.input.SingleLine = true;
  a.input.Submit = true;
  return a;
}

// The history is replaced by a single assistant reply rather than emptied.
void AI::ClearChat() {
  messages = {{"ai", "Chat cleared. How can I help?"}};
}

Rect AI::Layout(Context& gtx, const Theme& th) {
  return LayoutPlaceholder(gtx, th, "AI Assistant");
}

}  // namespace zelmora::ui::page
