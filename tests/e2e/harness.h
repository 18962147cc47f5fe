#pragma once
// Runs the real client under the X display the tests were given and talks to
// its debug server; takes screenshots into the build's screenshots folder.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zelmora::tests::e2e {

struct HttpAnswer {
  int Status = 0;  // 0 when the request failed
  std::string ContentType;
  std::string Body;
};

// A free TCP port on 127.0.0.1.
int FreePort();

class UIProcess {
 public:
  // Starts the client with these arguments plus -debug on a free port, and
  // waits until its debug server answers.
  explicit UIProcess(std::vector<std::string> args, bool withDebug = true);
  ~UIProcess();

  bool Ready() const { return ready; }
  int DebugPort() const { return port; }
  pid_t Pid() const { return pid; }

  HttpAnswer Get(const std::string& path);
  HttpAnswer Post(const std::string& path);
  // The field of the state's detail form as text (numbers and flags as JSON
  // text), "" when absent.
  std::string State(const std::string& field);
  std::string Screen(const std::string& key);
  // Polls until pred holds or the time passes.
  bool WaitFor(const std::function<bool()>& pred,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Saves a screenshot of the whole display as <name>.png; returns its path.
  std::string Screenshot(const std::string& name);

  // Ends the client as closing the window does; its exit status.
  int Close();
  // Waits for the process to end by itself; -1 on time-out.
  int Wait(std::chrono::milliseconds limit);

 private:
  pid_t pid = -1;
  int port = 0;
  bool ready = false;
  int status = -1;
};

// The test server as its own process, seeded with its sample data (sign in
// as admin/admin), with its HTTP control for the recorded calls and scripts.
class TestServerProcess {
 public:
  explicit TestServerProcess(std::vector<std::string> extraArgs = {});
  ~TestServerProcess();
  bool Ready() const { return !address.empty() && controlPort > 0; }
  // "127.0.0.1:PORT", for the client's -server.
  const std::string& Address() const { return address; }
  // The recorded calls as the control's JSON text; of one method when given.
  std::string CallsJSON(const std::string& method = "");
  // The recorded calls' method paths, in order.
  std::vector<std::string> Methods();
  void ClearCalls();
  // Scripts a call (the control's /script body); its HTTP status.
  int Script(const std::string& json);
  // Ends the server as a crash does, without a word to its clients, and
  // waits for its end.
  void Kill();
  // Stops the server's process (SIGSTOP) and waits until it is stopped: its
  // connections stay open and nothing answers. Resume lets it run on.
  bool Pause();
  bool Resume();
  // Kills the server and starts it afresh on the same gRPC port (a new
  // control port, sample data as at the start); true once it listens.
  bool Restart();
  // Opens a gate that scripted calls wait at ("gate" in the script); its
  // HTTP status.
  int Open(const std::string& gate);

 private:
  void start(const std::string& port);

  std::vector<std::string> extraArgs;
  pid_t pid = -1;
  std::string address;
  int controlPort = 0;
};

// The client started against a test server with -insecure, signed in as
// admin through the automation command.
std::vector<std::string> ClientArgs(const TestServerProcess& srv);

// Runs a command to its end; its exit status, with stdout and stderr kept.
struct RunResult {
  int Status = -1;
  std::string Out, Err;
};
RunResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                     const std::map<std::string, std::string>& env = {});

// Waits until the client's window is at rest: no new frame for a quiet spell,
// so a screenshot, a pixel probe or a check that something did not happen
// sees what the last input and results drew. With `after` (a FramesShown
// count), a frame newer than that must come first: a client that has not
// yet run at all is not at rest. False when it kept drawing until the
// limit, or no client window is shown.
bool Settle(long after = -1, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Frames the client's window has shown so far, for Settle's `after`.
long FramesShown();

// Types and clicks through xdotool on the client's window.
void XKey(const std::string& keys);
// Several key chords with no pause between them, as a fast typist or a busy
// client gets them: all queued before the client's next frame.
void XKeysAtOnce(const std::vector<std::string>& keys);
void XType(const std::string& text);
void XClick(int x, int y);

std::string ClientBinary();
std::string TestServerBinary();
std::string ScreenshotDir();

}  // namespace zelmora::tests::e2e
