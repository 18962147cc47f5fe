#pragma once
// The messages screen: the channels down the left, the chosen channel's
// latest history beside them and a field that sends to it.
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

struct Messages : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Forgets the signed-in user's channels, history, selection and typed
  // text; results still on their way are dropped.
  void SignOut() override;
  // The channel load's error and what stands in the history's place, as drawn.
  Notices DebugNotices() const override;

  std::vector<api::MsgChannel> channels;
  std::vector<api::Msg> messages;
  util::Error err;         // the last channel load's error
  util::Error historyErr;  // the shown history's error, in the list's place
  std::string selectedCh;
  DrawnClicks<std::string> channelBtns;  // by channel ID
  toolkit::Editor sendEd;
  toolkit::Clickable sendBtn;

  static constexpr int historyLimit = 50;

  // The field's text after a failed send: the text sent, then on a line of
  // its own whatever was typed since.
  static std::string restoreText(const std::string& sent, const std::string& typedSince);
  // History row i shows the reply's messages last first.
  const api::Msg& rowMessage(size_t i) const { return messages[messages.size() - 1 - i]; }
  static toolkit::Color senderColor(const std::string& senderType);
  // Row heights (pixels) of the history as last measured, and measuring it at
  // a list width.
  const std::vector<float>& rowHeights() const { return heights; }
  void measure(const Theme& th, float listW);
  static float channelRowHeight(const Theme& th);

  void handleEvents();

 private:
  void startLoad();
  Notice channelsNotice() const;
  Notice historyNotice() const;
  void startHistory(const std::string& channel);
  void startSend(const std::string& channel, const std::string& text);

  Rect layoutChannels(const Theme& th, float heightPx);
  Rect layoutMessages(const Theme& th, float heightPx);
  void layoutRow(const Theme& th, size_t i, float listW);
  float senderWidth(size_t i, float listW) const;

  // Only the latest history request may land; sign-out makes the record
  // anew, which voids it too.
  Turn histories;
  // One-line widths of each message's three texts (reply order), kept per
  // history; row heights (display order) per list width.
  struct Widths {
    float Time = 0, Sender = 0, Content = 0;
  };
  std::vector<Widths> widths;
  std::vector<float> heights;
  unsigned long msgVersion = 0, widthsVersion = ~0ul, heightsVersion = 0;
  float measuredW = -1, measuredScale = -1;
  toolkit::RowTops tops;
};

}  // namespace zelmora::ui::page
