// zelmora-testserver: the test server as its own process, seeded with sample
// data, for trying the client by hand and for end-to-end tests.
//
//   zelmora-testserver [-port N] [-control N] [-no-orgs] [-cert-out FILE]
//
// -port      gRPC port on 127.0.0.1 (default 9000; 0 picks a free one)
// -control   HTTP control port on 127.0.0.1 (default 0, a free one; -1 for none);
//            see control.h for its requests
// -no-orgs   the user belongs to no organisation (the client shows onboarding)
// -cert-out  write the server's self-signed certificate (PEM) to FILE
//
// Prints, each on its own line and flushed, before serving:
//   listening on 127.0.0.1:PORT
//   control on 127.0.0.1:PORT
// and runs until SIGINT or SIGTERM. Sign in as admin/admin; the client needs
// -insecure, since the certificate is made afresh at every start.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/testserver/control.h"
#include "tests/testserver/sample.h"
#include "tests/testserver/server.h"

using namespace zelmora::testserver;

static int usage(const char* why) {
  std::fprintf(stderr,
               "%s\nusage: zelmora-testserver [-port N] [-control N] [-no-orgs] [-cert-out FILE]\n",
               why);
  return 2;
}

static bool intArg(const char* s, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < -1 || v > 65535) return false;
  *out = static_cast<int>(v);
  return true;
}

int main(int argc, char** argv) {
  int port = 9000, controlPort = 0;
  bool orgs = true;
  std::string certOut;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) == 0) a = a.substr(1);
    const bool hasValue = i + 1 < argc;
    if (a == "-port" && hasValue) {
      if (!intArg(argv[++i], &port) || port < 0) return usage("bad -port");
    } else if (a == "-control" && hasValue) {
      if (!intArg(argv[++i], &controlPort)) return usage("bad -control");
    } else if (a == "-no-orgs") {
      orgs = false;
    } else if (a == "-cert-out" && hasValue) {
      certOut = argv[++i];
    } else if (a == "-h" || a == "-help") {
      usage("");
      return 0;
    } else {
      return usage(("unknown argument " + a).c_str());
    }
  }

  // Block the signals before any thread starts so that only sigwait sees them.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

  Server::Options opts;
  opts.Port = port;
  std::string err;
  auto srv = Server::Start(opts, &err);
  if (!srv) {
    std::fprintf(stderr, "zelmora-testserver: %s\n", err.c_str());
    return 1;
  }
  srv->Seed([orgs](Store& s) { SeedSample(s, orgs); });
  if (!certOut.empty()) {
    std::ofstream f(certOut, std::ios::binary | std::ios::trunc);
    f << srv->CertPEM();
    if (!f) {
      std::fprintf(stderr, "zelmora-testserver: cannot write %s\n", certOut.c_str());
      return 1;
    }
  }
  std::unique_ptr<Control> control;
  if (controlPort >= 0) {
    control = Control::Start(*srv, controlPort, &err);
    if (!control) {
      std::fprintf(stderr, "zelmora-testserver: control: %s\n", err.c_str());
      return 1;
    }
  }
  std::printf("listening on %s\n", srv->Address().c_str());
  if (control) std::printf("control on 127.0.0.1:%d\n", control->Port());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&sigs, &sig);
  control.reset();
  srv->Shutdown();
  return 0;
}
