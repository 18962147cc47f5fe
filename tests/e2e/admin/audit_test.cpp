/*
 * Drives the audit screen end to end. SetUp opens the audit route, waits for its first load of
 * three entries and finds the Filter button by its fill colour. The tests then type into filter
 * fields placed relative to that button and check the ListAuditLog requests the scripted server
 * records.
 */
#include <gmock/gmock.h>

#include "tests/e2e/admin/admin_probe.h"

namespace zelmora::tests::e2e {
namespace {

using namespace std::chrono_literals;

const std::string listAudit = "/zelmora.v1.AuditService/ListAuditLog";

class AuditE2E : public AdminPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start("audit"));
    ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "audit|loaded|entries=3"); }));
    Settle();
    // "Filter" is the one accent fill of the filter row.
    const auto f = FindColour(ui.Screenshot("probe"), "#58A6FF", Box{221, 90, 1058, 50});
    ASSERT_TRUE(f);
    filterBtn = *f;
  }
  // The four fields share the row left of "Filter" equally.
  void typeInto(int field, const std::string& text) {
    // The 18 is three 6-pixel gaps, matching the pitch of width + 6 below: if Filter's X were
    // 1000, width is (1000 - 8 - 253 - 18) / 4 = 180 and field 2 is clicked at 253 + 2 * 186 + 90
    // = 715.
    const int left = 253, width = (filterBtn.X - 8 - left - 18) / 4;
    ClickAt(left + field * (width + 6) + width / 2, filterBtn.CY());
    XType(text);
    Settle();
  }
  json lastRequest() {
    const auto calls = Calls(srv, listAudit);
    // The most recent ListAuditLog request, or a null json when none was made.
    return calls.empty() ? json() : calls.back()["request"];
  }

  Box filterBtn;
};

TEST_F(AuditE2E, LoadsUnfilteredThenWithTheFiltersAsTyped) {
  auto calls = Calls(srv, listAudit);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["request"]["limit"], 100);
  for (const char* f : {"actor_id", "resource_type", "project_id", "action"})
    EXPECT_EQ(calls[0]["request"].value(f, ""), "") << f;
  EXPECT_EQ(calls[0].value("authorization", "").rfind("Bearer ", 0), 0u);
  shots("audit");

  // The leading space must reach the request untouched.
  typeInto(0, " user-1");
  typeInto(2, "user.login");
  // Enter in a field starts nothing.
  XKey("Return");
  Settle();
  // Still only the initial load, since Return in a field sent no request.
  EXPECT_EQ(Calls(srv, listAudit).size(), 1u);
  ClickAt(filterBtn.CX(), filterBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, listAudit).size() == 2; }));
  const json r = lastRequest();
  EXPECT_EQ(r.value("actor_id", ""), " user-1");
  EXPECT_EQ(r.value("action", ""), "user.login");
  EXPECT_EQ(r.value("resource_type", ""), "");
  EXPECT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "audit|loaded|entries=0"); }));
  shots("audit-filtered-empty");

  // "Clear" empties the fields and loads everything again.
  const Box clear{filterBtn.X + filterBtn.W + 4, filterBtn.Y, 40, filterBtn.H};
  // Clear is taken to sit 4 pixels right of Filter, 40 wide, on the same row.
  ClickAt(clear.CX(), clear.CY());
  ASSERT_TRUE(ui.WaitFor([&] { return Calls(srv, listAudit).size() == 3; }));
  EXPECT_EQ(lastRequest().value("actor_id", ""), "");
  EXPECT_EQ(lastRequest().value("action", ""), "");
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(AuditE2E, AFailedFilteredLoadShowsItsErrorInPlaceOfTheList) {
  // The next ListAuditLog call fails with InvalidArgument, which the screen logs in the gRPC error
  // text form.
  ASSERT_EQ(srv.Script(R"({"method":")" + listAudit +
                       R"(","code":"InvalidArgument","message":"bad filter"})"),
            200);
  typeInto(1, "repo");
  ClickAt(filterBtn.CX(), filterBtn.CY());
  ASSERT_TRUE(ui.WaitFor([&] {
    return HasEvent(ui, "audit|load_error|rpc error: code = InvalidArgument desc = bad filter");
  }));
  EXPECT_EQ(lastRequest().value("resource_type", ""), "repo");
  const std::string shot = ui.Screenshot("audit-load-error");
  // Looks for the error colour, within a tolerance of 25, in the band just below the filter row
  // where the list would be.
  EXPECT_TRUE(FindColour(shot, "#F85149", Box{221, 118, 1058, 40}, 25));
  WindowSize(800, 500);
  ui.Screenshot("audit-load-error-800x500");
  WindowSize(1280, 800);
  EXPECT_EQ(ui.Close(), 0);
}

TEST_F(AuditE2E, HostileEntriesNeitherCrashNorStall) {
  std::string wide;
  for (int i = 0; i < 1500; ++i) wide += "\xE6\xBC\xA2";
  std::string entries;
  // Even entries get the long text as action and a far-future time, odd ones delete and the epoch,
  // and every id is empty.
  for (int i = 0; i < 100; ++i) {
    if (i) entries += ",";
    entries += R"({"id":"","actor_name":")" + wide + R"(","action":")" + (i % 2 ? "delete" : wide) +
               R"(","resource_type":"repo","resource_name":")" + wide + R"(","details":")" + wide +
               R"(","at":")" + (i % 2 ? "1970-01-01T00:00:00Z" : "9999-12-31T23:59:59Z") + R"("})";
  }
  ASSERT_EQ(
      srv.Script(R"({"method":")" + listAudit + R"(","reply":{"entries":[)" + entries + "]}}"),
      200);
  // Leaving and coming back reloads the screen so that it picks up the scripted reply.
  ASSERT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  ASSERT_EQ(ui.Post("/cmd/navigate?route=audit").Body, "ok: navigated to audit");
  ASSERT_TRUE(ui.WaitFor([&] { return HasEvent(ui, "audit|loaded|entries=100"); }));
  ui.Screenshot("audit-hostile");
  // The client still answers commands after drawing the hostile list.
  EXPECT_EQ(ui.Post("/cmd/navigate?route=dashboard").Body, "ok: navigated to dashboard");
  EXPECT_EQ(ui.Close(), 0);
}

}  // namespace
}  // namespace zelmora::tests::e2e
