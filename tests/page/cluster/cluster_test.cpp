/*
 * Tests the cluster page in two parts: formatting helpers for colours, pills, node labels and the
 * health-matrix text, and the page itself driven frame by frame against the home fixture's
 * recording client. A load fetches the graph and then the matrix of the first node. Each node's
 * button fetches that node's matrix without changing the tab. The tests cover tabs, failures that
 * keep the last graph, buttons that outlive a smaller graph, sign-out dropping late replies, and
 * drawing cost that stays bounded with huge node lists.
 */
#include "ui/page/cluster/cluster.h"

#include <gmock/gmock.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "tests/page/home/home_fixture.h"
#include "ui/page/cluster/words.h"

namespace zelmora::ui::testing {
namespace {

using Call = HomeClient::Call;
using ::testing::ElementsAre;
namespace fmt = page::cluster_format;
using toolkit::Rgb;

// Each node's name equals its ID, with a fixed address and role, a health score of 0.9 and the
// given status.
api::ClusterNode node(const std::string& id, const std::string& status = "healthy") {
  api::ClusterNode n;
  n.ID = id;
  n.Name = id;
  n.Address = "10.0.0.1:9000";
  n.Role = "runner";
  n.Status = status;
  n.HealthScore = 0.9;
  return n;
}

// The matrix has one metric named "cpu" and the given number of rows, timed "0", "1" and so on,
// each with the value 0.5.
api::HealthMatrix matrixOf(const std::string& id, int rows) {
  api::HealthMatrix m;
  m.NodeID = id;
  m.MetricNames = {"cpu"};
  for (int i = 0; i < rows; ++i) m.Rows.push_back({std::to_string(i), {0.5}});
  return m;
}

// 0.7 and above is green, 0.4 and above is amber, and everything else is red. That includes
// negative values and NaN, which fails both comparisons.
TEST(ClusterFormat, HealthColourThresholds) {
  const toolkit::Color green = Rgb(0x22, 0xC5, 0x5E), amber = Rgb(0xFB, 0xBF, 0x24),
                       red = Rgb(0xEF, 0x44, 0x44);
  const std::pair<double, toolkit::Color> cases[] = {
      {1, green},    {0.7, green}, {0.6999, amber}, {0.4, amber},
      {0.3999, red}, {0, red},     {-1, red},       {std::numeric_limits<double>::quiet_NaN(), red},
  };
  for (const auto& [f, c] : cases) EXPECT_EQ(fmt::HealthColor(f), c) << f;
}

// Matching is exact and case-sensitive. Joining and leaving share a colour, and "Healthy" falls
// through to the same colour as "unknown".
TEST(ClusterFormat, StatusColours) {
  const std::pair<const char*, toolkit::Color> cases[] = {
      {"healthy", Rgb(0x22, 0xC5, 0x5E)},   {"joining", Rgb(0x93, 0xC5, 0xFD)},
      {"leaving", Rgb(0x93, 0xC5, 0xFD)},   {"draining", Rgb(0xA7, 0x8B, 0xFA)},
      {"suspected", Rgb(0xFB, 0xBF, 0x24)}, {"dead", Rgb(0xEF, 0x44, 0x44)},
      {"unknown", Rgb(0x94, 0xA3, 0xB8)},   {"Healthy", Rgb(0x94, 0xA3, 0xB8)},
  };
  for (const auto& [s, c] : cases) EXPECT_EQ(fmt::StatusColor(s), c) << s;
}

TEST(ClusterFormat, Texts) {
  // 0.956 rounds to "96%", and NaN is printed as "NaN%".
  EXPECT_EQ(fmt::Percent(0.956), "96%");
  EXPECT_EQ(fmt::Percent(0), "0%");
  EXPECT_EQ(fmt::Percent(std::nan("")), "NaN%");
  api::ClusterGraph g;
  g.ClusterHealth = 0.77;
  g.FreeSlots = 6;
  g.TotalSlots = 12;
  // The title counts the graph's nodes, and this graph has none.
  EXPECT_EQ(fmt::Title(g), "Cluster \xE2\x80\x94 0 nodes");
  EXPECT_EQ(fmt::HealthPill(g), "77% health");
  EXPECT_EQ(fmt::SlotsPill(g), "6/12 slots");

  api::ClusterNode n = node("n");
  n.SlotsFree = 2;
  n.SlotsTotal = 4;
  EXPECT_EQ(fmt::SlotsLabel(n), "slots: 2/4");
  // The tasks and labels lines are empty when there is nothing to list.
  EXPECT_EQ(fmt::TasksLabel(n), "");
  n.QueuedTasks = 2;
  EXPECT_EQ(fmt::TasksLabel(n), "tasks: 0 active, 2 queued");
  EXPECT_EQ(fmt::LabelsLabel(n), "");
  n.Labels = {"gpu", "eu"};
  n.Capabilities = {"docker"};
  EXPECT_EQ(fmt::LabelsLabel(n), "labels: gpu, eu");
  EXPECT_EQ(fmt::CapsLabel(n), "caps: docker");

  EXPECT_EQ(fmt::MatrixHeader({}), "");
  // The first column is 14 characters wide, with "TIME" or the row's time padded on the right.
  // Each metric then takes 10 characters, right-aligned, and values have one decimal, so 0.25
  // prints as 0.2 and -1.06 as -1.1.
  EXPECT_EQ(fmt::MatrixHeader({"cpu", "mem"}), "TIME                 cpu       mem");
  EXPECT_EQ(fmt::MatrixRow({"12:00:05", {0.25, 12, -1.06}}),
            "12:00:05             0.2      12.0      -1.1");
  // Only the last 10 rows are shown: 25 rows start at 15, and 10 or fewer start at 0.
  EXPECT_EQ(fmt::FirstRowShown(25), 15u);
  EXPECT_EQ(fmt::FirstRowShown(10), 0u);
  EXPECT_EQ(fmt::FirstRowShown(3), 0u);
}

// The lines drawn every frame are built only as far as a line can show,
// whatever the server lists.
TEST(ClusterWords, LongListsBuildBoundedLines) {
  api::ClusterNode n = node("n");
  n.Labels.assign(100000, "label");
  n.Capabilities.assign(1, std::string(size_t{1} << 20, 'c'));
  const std::string labels = fmt::LabelsLabel(n);
  EXPECT_LT(labels.size(), 1200u);
  EXPECT_EQ(labels.substr(labels.size() - 3), "\xE2\x80\xA6");
  EXPECT_LT(fmt::CapsLabel(n).size(), 1200u);
  const std::vector<std::string> names(100000, "cpu");
  EXPECT_EQ(fmt::MatrixHeader(names).size(), 14u + 64 * 10);
  EXPECT_EQ(fmt::MatrixRow({"12:00:05", std::vector<double>(100000, 1)}).size(), 14u + 64 * 10);
}

class ClusterTest : public HomeTest {
 protected:
  // There are three nodes, the third of them suspected, and each has a five-row matrix.
  void SetUp() override {
    HomeTest::SetUp();
    cluster.Client = client;
    client->Graph.Nodes = {node("node-1"), node("node-2"), node("node-3", "suspected")};
    for (const char* id : {"node-1", "node-2", "node-3"}) client->Matrices[id] = matrixOf(id, 5);
  }
  toolkit::Rect draw() {
    return frame([&](toolkit::Context& g) { return cluster.Layout(g, th); });
  }
  // The first frame starts the load, and WaitAndApply applies both the graph and the first node's
  // matrix.
  void load() {
    cluster.Reload();
    draw();
    toolkit::WaitAndApply();
  }

  page::Cluster cluster;
};

TEST_F(ClusterTest, LoadsTheGraphThenTheFirstNodesMatrix) {
  load();
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"GetClusterGraph", {}}, Call{"GetHealthMatrix", {"node-1"}}));
  ASSERT_TRUE(cluster.graph);
  EXPECT_EQ(cluster.graph->Nodes.size(), 3u);
  EXPECT_EQ(cluster.healthBtns.size(), 3u);
  EXPECT_EQ(cluster.selectedNode, "node-1");
  ASSERT_TRUE(cluster.matrix);
  EXPECT_EQ(cluster.matrix->NodeID, "node-1");
  EXPECT_FALSE(cluster.loading);
  EXPECT_TRUE(events().empty());
}

// With no nodes, no matrix is asked for and no node is selected.
TEST_F(ClusterTest, AnEmptyGraphAsksForNoMatrix) {
  client->Graph.Nodes.clear();
  load();
  EXPECT_EQ(client->Ops(), std::vector<std::string>{"GetClusterGraph"});
  EXPECT_TRUE(cluster.graph);
  EXPECT_FALSE(cluster.matrix);
  EXPECT_EQ(cluster.selectedNode, "");
}

// settle lays the cards out first so their buttons exist. The third button fetches node-3's matrix
// and leaves the tab on Nodes.
TEST_F(ClusterTest, DetailsSelectsThatNodeAndKeepsTheTab) {
  load();
  settle([&](toolkit::Context& g) { return cluster.Layout(g, th); });
  client->ClearCalls();
  cluster.healthBtns[2].Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_THAT(client->Calls(), ElementsAre(Call{"GetHealthMatrix", {"node-3"}}));
  EXPECT_EQ(cluster.selectedNode, "node-3");
  EXPECT_EQ(cluster.matrix->NodeID, "node-3");
  EXPECT_EQ(cluster.tab, page::Cluster::TabNodes);

  // A failed matrix load changes nothing; the selection lasts across reloads.
  client->SetFail("GetHealthMatrix", "rpc error: code = NotFound desc = gone");
  cluster.healthBtns[0].Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(cluster.matrix->NodeID, "node-3");
  client->ClearFails();
  client->ClearCalls();
  load();
  EXPECT_THAT(client->Calls(),
              ElementsAre(Call{"GetClusterGraph", {}}, Call{"GetHealthMatrix", {"node-1"}}));
}

TEST_F(ClusterTest, TabsSwitchOnClick) {
  cluster.tabBtns[1].Click();
  draw();
  EXPECT_EQ(cluster.tab, page::Cluster::TabHealth);
  cluster.tabBtns[0].Click();
  draw();
  EXPECT_EQ(cluster.tab, page::Cluster::TabNodes);
  EXPECT_TRUE(client->Calls().empty());
}

// A failed reload sets err and shows it with the "Cluster: " prefix. It asks for no matrix and
// keeps the three-node graph, even though the server now lists one node.
TEST_F(ClusterTest, AFailedReloadKeepsTheCardsAndShowsTheError) {
  load();
  const std::string down = "rpc error: code = Unavailable desc = down";
  client->SetFail("GetClusterGraph", down);
  client->Graph.Nodes.resize(1);
  client->ClearCalls();
  load();
  EXPECT_EQ(cluster.err, down);
  EXPECT_THAT(Shown(cluster.DebugNotices()), ElementsAre("error:cluster:Cluster: " + down));
  EXPECT_EQ(client->Ops(), std::vector<std::string>{"GetClusterGraph"});
  ASSERT_TRUE(cluster.graph);
  EXPECT_EQ(cluster.graph->Nodes.size(), 3u);
  // The earlier cards' buttons still work.
  cluster.healthBtns[1].Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_EQ(cluster.matrix->NodeID, "node-2");
  // A smaller graph later keeps every button; the error goes.
  client->ClearFails();
  load();
  EXPECT_EQ(cluster.err, "");
  EXPECT_TRUE(cluster.DebugNotices().empty());
  EXPECT_EQ(cluster.graph->Nodes.size(), 1u);
  // The button list never shrinks. A later one-node graph keeps three buttons, and a click on one
  // past the graph's nodes sends nothing.
  EXPECT_EQ(cluster.healthBtns.size(), 3u);
  // A click on a button past the graph's nodes does nothing.
  client->ClearCalls();
  cluster.healthBtns[2].Click();
  draw();
  toolkit::WaitAndApply();
  EXPECT_TRUE(client->Calls().empty());
}

// Without a client, Reload does nothing: no call, no graph, and the loading flag stays clear.
TEST_F(ClusterTest, WithoutAClientItNeverLoads) {
  cluster.Client.reset();
  cluster.Reload();
  settle([&](toolkit::Context& g) { return cluster.Layout(g, th); });
  EXPECT_FALSE(cluster.loading);
  EXPECT_FALSE(cluster.graph);
  EXPECT_TRUE(client->Calls().empty());
}

// Whatever was on its way for the old user when they signed out lands
// nowhere: neither a load's graph or matrix nor a node's matrix.
TEST_F(ClusterTest, SignOutForgetsTheUserAndDropsLateResults) {
  struct Case {
    const char* name;
    const char* held;
    bool byDetails;  // else by the load
  };
  // Each case holds a different reply: the load's graph, the load's matrix, or the matrix fetched
  // by a node's button.
  const Case cases[] = {
      {"the load's graph", "GetClusterGraph", false},
      {"the load's matrix", "GetHealthMatrix", false},
      {"a node's matrix", "GetHealthMatrix", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is rebuilt for each case so the cases share no state.
    cluster = page::Cluster{};
    cluster.Client = client;
    client->ClearCalls();
    if (c.byDetails) {
      load();
      settle([&](toolkit::Context& g) { return cluster.Layout(g, th); });
      cluster.healthBtns[1].Click();
    } else {
      cluster.Reload();
    }
    client->Hold(c.held);
    draw();
    ASSERT_TRUE(client->WaitReached(c.held));
    // Switching to the Health tab before SignOut shows that sign-out resets the tab to Nodes.
    cluster.tabBtns[1].Click();
    draw();
    cluster.SignOut();
    client->Release(c.held);
    toolkit::WaitAndApply();
    draw();
    // A second round lets any follow-up from the released reply finish too, so the checks see its
    // final effect.
    toolkit::WaitAndApply();
    EXPECT_FALSE(cluster.graph);
    EXPECT_FALSE(cluster.matrix);
    EXPECT_EQ(cluster.selectedNode, "");
    EXPECT_EQ(cluster.tab, page::Cluster::TabNodes);
    EXPECT_FALSE(cluster.loading);
    EXPECT_TRUE(cluster.healthBtns.empty());
  }
}

// The first node has labels, so a labels line is drawn. Drawing 100000 nodes must use within 10%
// of the vertices drawn for 40, since only the cards that fit are built, while there is still one
// button per node.
TEST_F(ClusterTest, ManyNodesDrawNoMoreThanFit) {
  const auto verticesWith = [&](size_t nodes) {
    client->Graph.Nodes.assign(nodes, node("n"));
    client->Graph.Nodes[0].Labels = {"gpu"};
    load();
    settle([&](toolkit::Context& g) { return cluster.Layout(g, th); });
    return ImGui::GetDrawData()->TotalVtxCount;
  };
  const int few = verticesWith(40);
  const int many = verticesWith(100000);
  EXPECT_EQ(cluster.healthBtns.size(), 100000u);
  EXPECT_NEAR(many, few, few / 10);
}

}  // namespace
}  // namespace zelmora::ui::testing
