#pragma once
// The command line.
#include <string>
#include <vector>

namespace zelmora::ui {

struct Options {
  std::string Server = "localhost:9000";
  bool Insecure = false;
  int Debug = 0;
  bool Version = false;
};

struct ParseOutcome {
  Options Opts;
  int Exit = -1;       // -1: go on; else end the process with this status
  std::string Stderr;  // what to write to standard error first
};

ParseOutcome ParseOptions(const std::vector<std::string>& args);

// The standard logger's line: local "YYYY/MM/DD HH:MM:SS " then the text.
std::string LogLine(const std::string& text);

}  // namespace zelmora::ui
