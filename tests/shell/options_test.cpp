/*
 * Checks the command-line parser: exit status -1 where parsing succeeds, 0 for a help request and
 * 2 for a usage error, whose error output also carries the full usage text. It also checks the
 * parsed values and defaults, and the date and time prefix that LogLine writes.
 */
#include "ui/shell/options.h"

#include <gtest/gtest.h>

#include <regex>

namespace zelmora::ui {
namespace {

struct Case {
  std::vector<std::string> args;
  int exit;
  const char* stderrHas;  // a text the error output must contain
};

TEST(Options, ExitStatusAndMessages) {
  const Case cases[] = {
      {{}, -1, ""},
      {{"-h"}, 0, "Usage of zelmora-ui:"},
      {{"-help"}, 0, "Zelmora gRPC server address"},
      {{"--help"}, 0, "Skip TLS verification"},
      {{"-bogus"}, 2, "flag provided but not defined: -bogus"},
      {{"-debug", "abc"}, 2, "invalid value \"abc\" for flag -debug"},
      {{"-debug=99999999999999999999"}, 2, "invalid value"},
      {{"-debug"}, 2, "flag needs an argument: -debug"},
      {{"-insecure=maybe"}, 2, "invalid boolean value"},
      {{"stray"}, 2, "unexpected argument"},
      {{"-server", "h:1", "-version"}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const ParseOutcome o = ParseOptions(c.args);
    EXPECT_EQ(o.Exit, c.exit);
    EXPECT_NE(o.Stderr.find(c.stderrHas), std::string::npos) << o.Stderr;
    // Every usage error prints the whole flag list, checked here through the debug flag's help
    // line.
    if (c.exit == 2) {
      EXPECT_NE(o.Stderr.find("Enable debug HTTP server on this port (e.g. 9876)"),
                std::string::npos);
    }
  }
}

TEST(Options, ValuesAndDefaults) {
  EXPECT_EQ(ParseOptions({}).Opts.Server, "localhost:9000");
  EXPECT_EQ(ParseOptions({}).Opts.Debug, 0);
  const Options o =
      ParseOptions({"-server", "10.0.0.1:9", "-insecure", "-debug=-4", "-version"}).Opts;
  EXPECT_EQ(o.Server, "10.0.0.1:9");
  EXPECT_TRUE(o.Insecure);
  EXPECT_EQ(o.Debug, -4);
  EXPECT_TRUE(o.Version);
  EXPECT_FALSE(ParseOptions({"-insecure=false"}).Opts.Insecure);
  // A double dash with an attached value is read like a single dash.
  EXPECT_EQ(ParseOptions({"--server=x:1"}).Opts.Server, "x:1");
}

TEST(Options, LogLineHasDateAndTimePrefix) {
  // The prefix is date and time to the second, then the message and a line end.
  const std::string line = LogLine("zelmora-ui v7.13.0");
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} zelmora-ui v7\.13\.0\n)")))
      << line;
}

}  // namespace
}  // namespace zelmora::ui
