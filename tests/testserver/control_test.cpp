/*
 * Checks how the control takes POST /script bodies. One test sends scripts of several sizes and
 * content types over real HTTP to a running server and control. The other calls ParseScript
 * directly and checks that "repeat" fills a reply list to a count by cycling the entries given,
 * and that each malformed "repeat" is refused with its exact error text.
 */
#include "tests/testserver/control.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "proto/gen/zelmora.pb.h"

namespace zelmora::testserver {
namespace {

using nlohmann::json;

const std::string listRunners = "/zelmora.v1.RunnerService/ListRunners";

// A ListRunners script with one runner whose name is nameBytes copies of 'n', so the body grows
// with nameBytes.
json runnersScript(size_t nameBytes) {
  return {{"method", listRunners},
          {"reply", {{"runners", {{{"id", "r1"}, {"name", std::string(nameBytes, 'n')}}}}}}};
}

// A script is taken whatever its size and however it is sent: curl -d sends
// a form, which the HTTP library would refuse over 8 KB.
TEST(Control, TakesLargeScriptsOfAnyContentType) {
  std::string err;
  auto srv = Server::Start(Server::Options{.TLS = false}, &err);
  ASSERT_TRUE(srv) << err;
  auto control = Control::Start(*srv, 0, &err);
  ASSERT_TRUE(control) << err;
  httplib::Client c("127.0.0.1", control->Port());
  for (const char* type : {"application/json", "application/x-www-form-urlencoded"})
    for (const size_t bytes : {size_t{100}, size_t{20000}, size_t{4} << 20}) {
      const auto res = c.Post("/script", runnersScript(bytes).dump(), type);
      ASSERT_TRUE(res) << type << " " << bytes;
      EXPECT_EQ(res->status, 200) << type << " " << bytes << ": " << res->body;
    }
}

TEST(Control, RepeatFillsAListFromTheEntriesGiven) {
  json script = {{"method", listRunners},
                 {"reply", {{"runners", {{{"id", "a"}}, {{"id", "b"}}, {{"id", "c"}}}}}},
                 {"repeat", {{"runners", 100000}}}};
  std::string method, err;
  Behavior b;
  ASSERT_TRUE(ParseScript(script.dump(), &method, &b, &err)) << err;
  EXPECT_EQ(method, listRunners);
  const auto* list = dynamic_cast<const ::zelmora::v1::RunnerList*>(b.Reply.get());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->runners_size(), 100000);
  // Entries cycle in order: index 4 is 4 mod 3 = 1, which is "b", and 99999 mod 3 = 0, which is
  // "a".
  EXPECT_EQ(list->runners(0).id(), "a");
  EXPECT_EQ(list->runners(4).id(), "b");
  EXPECT_EQ(list->runners(99999).id(), "a");

  // Each malformed repeat value is paired with the exact err text ParseScript must give for it.
  const std::vector<std::pair<json, std::string>> bad = {
      {{{"nothing", 5}}, "repeat: no list of messages named nothing"},
      {{{"runners", "many"}}, "repeat: runners needs a count and at least one entry"},
      {json::array(), "repeat is not an object"},
  };
  for (const auto& [repeat, why] : bad) {
    script["repeat"] = repeat;
    EXPECT_FALSE(ParseScript(script.dump(), &method, &b, &err)) << repeat;
    EXPECT_EQ(err, why) << repeat;
  }
  // An empty list has nothing to repeat, so a count of 10 must also be refused.
  script["reply"]["runners"] = json::array();
  script["repeat"] = {{"runners", 10}};
  EXPECT_FALSE(ParseScript(script.dump(), &method, &b, &err));
}

}  // namespace
}  // namespace zelmora::testserver
