#pragma once
// The agents screen: the registered agents as cards and their keys as a
// table, each on a tab, with the forms that create an agent and a token for
// one; a new token is shown once, until it is closed.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/page/common/widgets.h"
#include "ui/toolkit/offset_list.h"

namespace zelmora::ui::page {

struct Agents : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Forgets the signed-in user's agents, keys, typed texts and any token
  // shown; results still on their way are dropped.
  void SignOut() override;
  // The error line and what stands in the list's place, as drawn.
  Notices DebugNotices() const override;
  unsigned long View() const override { return static_cast<unsigned long>(tab); }

  std::vector<api::Agent> agents;
  std::vector<api::AgentKey> keys;
  util::Error err;
  bool agentsFailed = false;  // the last agent list load failed
  util::Error keysErr;        // the last key list load's error, shown in the table's place
  bool showCreate = false;
  toolkit::Editor nameEd, typeEd, capsEd;
  toolkit::Clickable createBtn, cancelBtn, addBtn;
  bool showToken = false;
  toolkit::Editor tokenNameEd;
  toolkit::Clickable tokenBtn, addTokenBtn, tokenCancelBtn;
  std::string tokenResult;  // why the last token was refused
  // The token created last and its expiry, until "Close": shown once,
  // selectable.
  std::string newToken, newTokenExpires;
  toolkit::Editor newTokenBox;
  toolkit::Clickable tokenCloseBtn;
  DrawnClicks<std::string> deleteBtns;  // by agent ID
  DrawnClicks<std::string> revokeBtns;  // by key ID
  int tab = 0;
  std::array<toolkit::Clickable, 2> tabBtns;

  // The capabilities field split at every comma, nothing trimmed.
  static std::vector<std::string> splitCapabilities(const std::string& text);
  static toolkit::Color agentStatusColor(const std::string& status);
  static std::string capabilitiesLine(const api::Agent& a);
  // An agent card's height with the gap below it (pixels).
  static float cardHeight(const Theme& th);
  // Key row i's height (pixels) at the table width the keys were last laid
  // out at; the columns' widths at a table width.
  float keyRowHeight(size_t i) const { return keyHeights[i]; }
  static std::array<float, 5> columnWidths(float tableW);

  void handleEvents();

 private:
  void startLoad();
  Notice agentsNotice() const;
  Notice keysNotice() const;
  void startCreate();
  void startToken();
  void dropToken();
  void startDelete(const std::string& id);
  void startRevoke(const std::string& agentID);

  Rect layoutTabRow(const Theme& th);
  Rect layoutCreateForm(const Theme& th);
  Rect layoutTokenForm(const Theme& th);
  Rect layoutTokenResult(const Theme& th);
  Rect layoutAgentsList(Context& gtx, const Theme& th);
  Rect layoutAgentCard(Context& gtx, const Theme& th, size_t i);
  Rect layoutKeysList(Context& gtx, const Theme& th);
  void layoutKeyRow(Context& gtx, const Theme& th, size_t i, const std::array<float, 5>& cols);
  void measureKeys(const Theme& th, float tableW);

  // Key rows wrap their texts: each text's one-line width is kept for the
  // keys loaded, each row's height for the width it was measured at.
  unsigned long keysVersion = 0, measuredVersion = ~0ul, heightsVersion = 0;
  float measuredW = -1, measuredScale = -1;
  std::vector<std::array<float, 3>> keyWidths;
  std::vector<float> keyHeights;
  toolkit::RowTops keyTops;
};

}  // namespace zelmora::ui::page
