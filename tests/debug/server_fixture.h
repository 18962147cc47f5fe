#pragma once
// A debug server on a free loopback port, a stand-in for the UI thread that
// answers every command with an echo of it and builds a detail form when one
// is asked for, and small HTTP helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zelmora::ui::debug {

// Answers each command with "ok: <action> k=v,k=v" (params in name order).
class FakeUI {
 public:
  FakeUI();
  ~FakeUI();
  void Pause(bool paused);
  size_t Seen() const { return seen.load(); }
  // Frames drawn so far.
  size_t Frames() const { return frames.load(); }

 private:
  void run();

  std::mutex mu;
  std::condition_variable cv;
  bool woken = false;
  bool paused = false;
  bool done = false;
  std::atomic<size_t> seen{0};
  std::atomic<size_t> frames{0};
  std::thread thread;
};

struct HTTPReply {
  int Status = -1;  // -1 when the request failed
  std::string ContentType;
  std::string Body;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// A free port on 127.0.0.1, as far as can be told right now.
int FreePort();

// Polls until cond holds; false after a generous limit, so a fault fails the
// test instead of hanging it.
template <class F>
bool Eventually(F cond) {
  for (int i = 0; i < 2000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return cond();
}

// Starts Serve on a free port with a clean package state and a FakeUI.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HTTPReply Call(const std::string& method, const std::string& target, const Headers& headers = {});
  // Sends bytes as they are and reads until want whole responses have come
  // or the server closes.
  std::string Raw(const std::string& bytes, size_t want = 1);

  int port = 0;
  std::thread serving;
  std::unique_ptr<FakeUI> ui;
};

}  // namespace zelmora::ui::debug
