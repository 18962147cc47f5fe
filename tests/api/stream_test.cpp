// The job-log stream: chunks handed over in order on the calling thread, empty
// ones skipped; a normal end is success, any other end is its error.
#include <future>
#include <thread>

#include "tests/api/fixture.h"

namespace zelmora::apitest {
namespace {

std::shared_ptr<pb::LogChunk> chunk(const std::string& text) {
  auto c = std::make_shared<pb::LogChunk>();
  c->set_content(text);
  return c;
}

TEST_F(ClientTest, JobLogChunksArriveInOrderWithoutEmptyOnes) {
  srv->Seed([](ts::Store& s) { s.JobLogs["j1"] = {"one\n", "", "two\n"}; });
  std::vector<std::string> got;
  const auto caller = std::this_thread::get_id();
  bool sameThread = true;
  auto err = client->StreamJobLogs("pl", "j1", [&](const std::string& c) {
    sameThread = sameThread && std::this_thread::get_id() == caller;
    got.push_back(c);
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(got, (std::vector<std::string>{"one\n", "two\n"}));
  EXPECT_TRUE(sameThread);
}

TEST_F(ClientTest, JobLogStreamEndings) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::optional<grpc::Status> end;
    std::string wantErr;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"normal end", {"a", "b"}, std::nullopt, "", {"a", "b"}},
      {"empty stream", {}, std::nullopt, "", {}},
      {"cut by the server",
       {"a", "b"},
       grpc::Status(grpc::StatusCode::UNAVAILABLE, "runner lost"),
       "rpc error: code = Unavailable desc = runner lost",
       {"a", "b"}},
      {"refused at once",
       {},
       grpc::Status(grpc::StatusCode::NOT_FOUND, "job not found"),
       "rpc error: code = NotFound desc = job not found",
       {}},
  };
  for (const auto& c : cases) {
    ts::Behavior b;
    for (const auto& text : c.chunks) b.Stream.push_back(chunk(text));
    b.ReplaceStream = true;
    b.Status = c.end;
    srv->Script(Path("CICDService", "StreamJobLogs"), b);
    std::vector<std::string> got;
    auto err =
        client->StreamJobLogs("pl", "j", [&](const std::string& text) { got.push_back(text); });
    EXPECT_EQ(err, c.wantErr) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// A chunk whose text is not UTF-8 cannot be decoded; the framework's own reader
// would take it for the end of the log.
TEST_F(ClientTest, AChunkThatCannotBeDecodedIsAnErrorNotTheEnd) {
  auto bad = chunk("ok");
  bad->GetReflection()->MutableUnknownFields(bad.get())->AddLengthDelimited(3, "bad \xff");
  ts::Behavior b;
  b.Stream = {chunk("first\n"), bad, chunk("never\n")};
  srv->Script(Path("CICDService", "StreamJobLogs"), b);
  std::vector<std::string> got;
  auto err = client->StreamJobLogs("pl", "j", [&](const std::string& t) { got.push_back(t); });
  EXPECT_EQ(err, "rpc error: code = Internal desc = a message of the stream cannot be decoded");
  EXPECT_EQ(err.Code, ui::util::ErrorCode::Internal);
  EXPECT_EQ(got, std::vector<std::string>{"first\n"});
}

// A stream the server keeps open ends when the UI stops it, well before the
// deadline; a stop that comes first keeps the stream from opening.
TEST_F(ClientTest, AStopEndsASilentStreamAndAnEarlyOneOpensNone) {
  ts::Behavior hang;
  hang.Stream = {chunk("first\n")};
  hang.Hang = true;
  srv->Script(Path("CICDService", "StreamJobLogs"), hang);
  auto stop = std::make_shared<api::StreamStop>();
  std::promise<void> first;
  std::vector<std::string> got;
  std::string err;
  std::thread reader([&] {
    err = client->StreamJobLogs(
        "pl", "j",
        [&](const std::string& c) {
          got.push_back(c);
          first.set_value();
        },
        stop);
  });
  first.get_future().wait();
  stop->Stop();
  reader.join();
  EXPECT_EQ(err.rfind("rpc error: code = Canceled", 0), 0u) << err;
  EXPECT_EQ(got, std::vector<std::string>{"first\n"});

  srv->ClearCalls();
  int calls = 0;
  err = client->StreamJobLogs(
      "pl", "j", [&](const std::string&) { ++calls; }, stop);
  EXPECT_EQ(err.rfind("rpc error: code = Canceled", 0), 0u) << err;
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(srv->Calls().empty());
}

TEST_F(ClientTest, AnUnknownJobNeverCallsTheCallback) {
  int calls = 0;
  auto err = client->StreamJobLogs("pl", "nope", [&](const std::string&) { ++calls; });
  EXPECT_EQ(err, "rpc error: code = NotFound desc = job not found");
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zelmora::apitest
