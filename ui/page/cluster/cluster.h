#pragma once
// The cluster screen: the server cluster's nodes, one card each, and one
// node's recent health metrics as a matrix. Nothing here changes the cluster;
// it loads on Reload only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/page/common/helpers.h"
#include "ui/toolkit/offset_list.h"
#include "ui/util/result.h"

namespace zelmora::ui::page {

struct Cluster : Loadable {
  Rect Layout(Context& gtx, const Theme& th) override;
  // Sign-out: no graph, no matrix, no choice of node or tab; a load still
  // running lands nowhere.
  void SignOut() override;
  // What the header shows instead of the cluster's name, as drawn.
  Notices DebugNotices() const override;
  unsigned long View() const override { return static_cast<unsigned long>(tab); }

  enum Tab { TabNodes = 0, TabHealth = 1 };

  // Kept when a later load fails.
  std::shared_ptr<const api::ClusterGraph> graph;
  std::shared_ptr<const api::HealthMatrix> matrix;
  util::Error err;  // of the last failed graph load
  // One per node card's "Details" button; grows with the graph, never shrinks.
  std::vector<toolkit::Clickable> healthBtns;
  std::string selectedNode;
  int tab = TabNodes;
  std::array<toolkit::Clickable, 2> tabBtns;

  // A solid pill: white text on the colour.
  static Rect badge(const Theme& th, std::string_view text, toolkit::Color c);

 private:
  void startLoad();
  Notice loadNotice() const;
  void loadMatrix(const std::string& nodeID);
  void layoutHeader(const Theme& th);
  void layoutTabs(const Theme& th);
  void layoutNodes(const Theme& th);
  void layoutNodeCard(const Theme& th, const api::ClusterNode& n, size_t i);
  void layoutHealth(const Theme& th);
  float cardHeight(const Theme& th, const api::ClusterNode& n, size_t i) const;

  // The cards' tops, made again when the graph or the buttons change.
  toolkit::RowTops tops;
  unsigned long cardsVersion = 0;
  // The cards laid out in the last frame.
  size_t shownBegin = 0, shownEnd = 0;
};

}  // namespace zelmora::ui::page
