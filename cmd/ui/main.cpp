// The program entry: reads the command line, then runs the window and the
// frame loop on a UI thread of their own while the main thread parks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ui/shell/app.h"
#include "ui/shell/options.h"

namespace {

// Ends the process from any thread without running static destructors,
// which other threads may still be using.
[[noreturn]] void exitNow(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zelmora::ui;
  const ParseOutcome parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.Stderr.empty()) std::fputs(parsed.Stderr.c_str(), stderr);
  if (parsed.Exit >= 0) exitNow(parsed.Exit);
  const Options opts = parsed.Opts;
  if (opts.Version) {
    std::fputs(LogLine(std::string("zelmora-ui ") + version).c_str(), stderr);
    exitNow(0);
  }
  Version = version;
  std::thread([opts] {
    zelmora::ui::toolkit::WindowOptions wo{"Zelmora", 1280, 800, 800, 500};
    auto win = zelmora::ui::toolkit::Window::Open(wo);
    if (!win.Ok()) {
      std::fputs(LogLine(win.Err).c_str(), stderr);
      exitNow(1);
    }
    auto app = NewApp(opts.Server, opts.Insecure, opts.Debug);
    const std::string err = app->Run(*win.Value);
    if (!err.empty()) {
      std::fputs(LogLine(err).c_str(), stderr);
      exitNow(1);
    }
    exitNow(0);
  }).detach();
  zelmora::ui::toolkit::Main();
}
