#include <gmock/gmock.h>

#include "tests/e2e/screen_probe.h"

namespace zelmora::tests::e2e {
namespace {

using ::testing::ElementsAre;

// The node asked for by each health-matrix call, in order.
std::vector<std::string> matrixNodes(TestServerProcess& srv) {
  std::vector<std::string> out;
  for (const auto& c : Calls(srv, "/zelmora.v1.ClusterService/GetHealthMatrix"))
    out.push_back(c["request"].value("node_id", ""));
  return out;
}

using Cluster = SignedInTest;

TEST_F(Cluster, NodesDetailsAndHealthMatrix) {
  ASSERT_TRUE(ui.WaitFor([&] { return ui.Screen("tasks") == "5"; }));
  srv.ClearCalls();
  ASSERT_EQ(ui.Post("/cmd/navigate?route=cluster").Body, "ok: navigated to cluster");
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 2; }));
  EXPECT_THAT(Names(srv), ElementsAre("GetClusterGraph", "GetHealthMatrix"));
  const auto first = Calls(srv, "/zelmora.v1.ClusterService/GetHealthMatrix");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["request"],
            json({{"node_id", "node-1"}, {"window_sec", 300}, {"step_sec", 5}}));
  // The screen adds nothing to the state or the tree, and logs nothing.
  EXPECT_EQ(ui.State("route"), "cluster");
  const json state = json::parse(ui.Get("/state").Body, nullptr, false);
  EXPECT_TRUE(!state.contains("screen") || state["screen"].empty()) << state.dump();
  EXPECT_TRUE(DefaultChildren(ui).empty());
  EXPECT_THAT(EventsWithPrefix(ui, "cluster|"), ::testing::IsEmpty());
  ui.Screenshot("cluster");

  // "Details" on the third card, then the matrix tab.
  Click(1231, 264);
  ASSERT_TRUE(ui.WaitFor([&] { return matrixNodes(srv).size() == 2; }));
  EXPECT_EQ(matrixNodes(srv)[1], "node-3");
  Click(330, 88);
  ui.Screenshot("cluster-health");

  // F5 reloads the graph and the selected node's matrix.
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return matrixNodes(srv).size() == 3; }));
  EXPECT_EQ(matrixNodes(srv)[2], "node-3");
  EXPECT_EQ(Calls(srv, "/zelmora.v1.ClusterService/GetClusterGraph").size(), 2u);
  WindowSize(800, 500);
  ui.Screenshot("cluster-health-800x500");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(Cluster, AFailedReloadShowsTheErrorAboveTheEarlierCards) {
  ASSERT_EQ(ui.Post("/cmd/navigate?route=cluster").Body, "ok: navigated to cluster");
  ASSERT_TRUE(ui.WaitFor([&] { return matrixNodes(srv).size() == 1; }));
  srv.ClearCalls();
  ASSERT_EQ(srv.Script(R"({"method": "/zelmora.v1.ClusterService/GetClusterGraph",
                           "code": "Unavailable", "message": "cluster is down"})"),
            200);
  XKey("F5");
  ASSERT_TRUE(ui.WaitFor([&] { return srv.Methods().size() == 1; }));
  Settle();
  // No matrix call after a failed graph.
  EXPECT_THAT(Names(srv), ElementsAre("GetClusterGraph"));
  WindowSize(800, 500);
  ui.Screenshot("cluster-error-800x500");
  // The earlier cards still work.
  Click(751, 174);
  ASSERT_TRUE(ui.WaitFor([&] { return matrixNodes(srv).size() == 1; }));
  EXPECT_EQ(matrixNodes(srv)[0], "node-2");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
