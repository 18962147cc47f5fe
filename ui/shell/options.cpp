/*
 * Turns the program's arguments into Options, and returns an exit status and standard-error text
 * in a ParseOutcome instead of ending the process itself. ParseOptions reads the arguments once,
 * left to right. Each flag is written with one or two dashes and may carry "=value". The two
 * boolean flags take a value only through "="; -server and -debug take the next argument when "="
 * is absent. Every error returns at once through fail, and a flag given twice keeps its last
 * value.
 */
#include "ui/shell/options.h"

#include <ctime>
#include <limits>

#include "ui/util/text.h"

namespace zelmora::ui {
namespace {

const char* const usage =
    "Usage of zelmora-ui:\n"
    "  -debug int\n"
    "    \tEnable debug HTTP server on this port (e.g. 9876)\n"
    "  -insecure\n"
    "    \tSkip TLS verification\n"
    "  -server string\n"
    "    \tZelmora gRPC server address (default \"localhost:9000\")\n"
    "  -version\n"
    "    \tShow version and exit\n";

// Every parse error gives status 2 and the message, followed by the usage text.
ParseOutcome fail(std::string msg) {
  ParseOutcome o;
  o.Exit = 2;
  o.Stderr = msg + "\n" + usage;
  return o;
}

// Only these twelve spellings are accepted; any other text, including the empty value of
// "-insecure=", gives nullopt.
std::optional<bool> parseBool(std::string_view v) {
  if (v == "1" || v == "t" || v == "T" || v == "true" || v == "TRUE" || v == "True") return true;
  if (v == "0" || v == "f" || v == "F" || v == "false" || v == "FALSE" || v == "False")
    return false;
  return std::nullopt;
}

}  // namespace

ParseOutcome ParseOptions(const std::vector<std::string>& args) {
  ParseOutcome out;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // There are no positional arguments: any word without a leading dash is rejected, and so is a
    // lone "-".
    if (a.size() < 2 || a[0] != '-') return fail("unexpected argument: " + a);
    if (a == "--") {
      // "--" ends the flags, yet anything after it is still rejected, so "--" is accepted only as
      // the last argument.
      if (i + 1 < args.size()) return fail("unexpected argument: " + args[i + 1]);
      break;
    }
    // The name is split at its first '=', so "--server=a=b" gives the name "server" and the value
    // "a=b".
    std::string name = a.substr(a[1] == '-' ? 2 : 1);
    std::optional<std::string> value;
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // A third dash ("---x") or a missing name ("-=x") is rejected here.
    if (name.empty() || name[0] == '-' || name[0] == '=') return fail("bad flag syntax: " + a);
    // Help ends parsing with status 0 and ignores every argument after it.
    if (name == "h" || name == "help") {
      out.Exit = 0;
      out.Stderr = usage;
      return out;
    }
    // A boolean flag never takes the next argument: "-insecure false" leaves "false" to fail as an
    // unexpected argument.
    if (name == "insecure" || name == "version") {
      bool v = true;
      if (value) {
        const auto b = parseBool(*value);
        if (!b)
          return fail("invalid boolean value \"" + *value + "\" for -" + name + ": parse error");
        v = *b;
      }
      (name == "insecure" ? out.Opts.Insecure : out.Opts.Version) = v;
      continue;
    }
    if (name != "server" && name != "debug") return fail("flag provided but not defined: -" + name);
    if (!value) {
      if (i + 1 >= args.size()) return fail("flag needs an argument: -" + name);
      // The next argument is taken even if it starts with a dash, so "-server -debug" sets Server
      // to "-debug".
      value = args[++i];
    }
    if (name == "server") {
      out.Opts.Server = *value;
    } else {
      const auto n = util::ParseInt(*value);
      // A number outside int's range is rejected before the cast, so it is never narrowed.
      if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return fail("invalid value \"" + *value + "\" for flag -debug: parse error");
      out.Opts.Debug = static_cast<int>(*n);
    }
  }
  return out;
}

std::string LogLine(const std::string& text) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // The prefix is 20 characters, which fits the 32-byte buffer with its terminator.
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return buf + text + "\n";
}

}  // namespace zelmora::ui
