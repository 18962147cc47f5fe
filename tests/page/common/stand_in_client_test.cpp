#include "tests/page/common/stand_in_client.h"

#include <gmock/gmock.h>

#include <future>
#include <map>
#include <string>
#include <vector>

namespace zelmora::ui::testing {
namespace {

using ::testing::ElementsAre;

class OneOp : public StandInClient {
 public:
  util::Result<api::Repo> GetRepo(const std::string& id) override {
    api::Repo r;
    r.ID = id;
    return answer("GetRepo", {id}, r);
  }
};

// The errors of the calls for a, b, a in turn, "" for an answer.
std::vector<std::string> errorsOf(OneOp& c) {
  std::vector<std::string> out;
  for (const char* id : {"a", "b", "a"}) out.push_back(c.GetRepo(id).Err);
  return out;
}

TEST(StandInClient, FailsByOperationByFirstArgumentAndByCallTheNarrowestFirst) {
  struct Case {
    std::map<std::string, util::Error> fails;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{}, {"", "", ""}},
      {{{"GetRepo", "all"}}, {"all", "all", "all"}},
      {{{"GetRepo:b", "b"}}, {"", "b", ""}},
      {{{"GetRepo#3", "third"}}, {"", "", "third"}},
      {{{"GetRepo", "all"}, {"GetRepo:a", "a"}, {"GetRepo#3", "third"}}, {"a", "all", "third"}},
  };
  for (const auto& c : cases) {
    OneOp client;
    client.SetFails(c.fails);
    EXPECT_EQ(errorsOf(client), c.want) << ::testing::PrintToString(c.want);
  }
}

TEST(StandInClient, HoldsTheNextCallOnlyAndAnswersWhatIsSetWhenLetGo) {
  OneOp client;
  const std::string first = client.NextCall("GetRepo");
  EXPECT_EQ(first, "GetRepo#1");
  client.Hold(first);
  auto held = std::async(std::launch::async, [&] { return client.GetRepo("a"); });
  // Let go however the test ends, before the call is waited for.
  struct Release {
    OneOp& c;
    std::string key;
    ~Release() { c.Release(key); }
  } release{client, first};
  ASSERT_TRUE(client.WaitReached(first));
  // The next call is not held, and a call begun counts at once.
  EXPECT_EQ(client.GetRepo("b").Value.ID, "b");
  EXPECT_EQ(client.Count("GetRepo"), 2);
  EXPECT_EQ(client.NextCall("GetRepo"), "GetRepo#3");
  // A failure staged while the call waits is what it answers.
  client.SetFail("GetRepo:a", "late");
  client.Release(first);
  EXPECT_EQ(held.get().Err, "late");
  EXPECT_FALSE(client.Reached(first));
  EXPECT_THAT(client.ArgsOf("GetRepo"), ElementsAre(ElementsAre("a"), ElementsAre("b")));
  // Clearing the record keeps the count, so a NextCall key is never reused.
  client.ClearCalls();
  EXPECT_EQ(client.NextCall("GetRepo"), "GetRepo#3");
}

}  // namespace
}  // namespace zelmora::ui::testing
