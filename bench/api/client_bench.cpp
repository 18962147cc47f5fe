// The client's cost over the bare generated stub for one unary call on
// loopback, and the cost of turning a 10,000-entry list reply into records.
#include <benchmark/benchmark.h>
#include <grpcpp/security/tls_certificate_verifier.h>
#include <grpcpp/security/tls_credentials_options.h>

#include <cstdlib>

#include "proto/gen/zelmora.grpc.pb.h"
#include "tests/testserver/server.h"
#include "ui/api/client.h"
#include "ui/api/convert.h"

namespace {

namespace api = zelmora::ui::api;
namespace ts = zelmora::testserver;
namespace pb = zelmora::v1;

// Before anything starts the framework, which reads it once.
const bool nativeDNS = setenv("GRPC_DNS_RESOLVER", "native", 0) == 0;

// Starts one test server the first time either unary benchmark asks for it, and hands both the
// same instance; the function-local static makes the start happen once per process, even if two
// threads arrive together.
ts::Server& server() {
  static std::unique_ptr<ts::Server> srv = [] {
    ts::Server::Options opts;
    opts.Record = false;  // the recording would grow without bound
    auto s = ts::Server::Start(opts);
    // Seeds repository "r1", the id that both the client and the bare-stub benchmarks request on
    // every call.
    s->Seed([](ts::Store& st) {
      pb::Repo r;
      r.set_id("r1");
      r.set_name("zelmora-server");
      r.set_description("The platform server");
      r.set_default_branch("main");
      st.Repos.push_back(r);
    });
    return s;
  }();
  return *srv;
}

void BM_UnaryThroughClient(benchmark::State& state) {
  // Each run builds its own client against the shared server's address, with the same token that
  // the bare stub's range 1 sends by hand.
  auto c = api::Client::New(server().Address(), true).Value;
  c->SetToken("bench-token");
  c->GetRepo("r1");  // connect outside the timing
  for (auto _ : state) {
    auto r = c->GetRepo("r1");
    // A failed call makes the framework end the run after this iteration and report it with the
    // client's error text instead of a time.
    if (!r.Ok()) state.SkipWithError(r.Err.c_str());
    benchmark::DoNotOptimize(r);
  }
}
// Real time is used because most of a call is spent waiting on the server's threads, which the
// benchmark thread's CPU time would not count.
BENCHMARK(BM_UnaryThroughClient)->UseRealTime();

// The bare stub, with (range 1) or without (range 0) what every client call
// carries: the 10-second deadline and the authorization metadata.
void BM_UnaryBareStub(benchmark::State& state) {
  // The channel skips verification of the server certificate and of the call host, so it connects
  // to the test server whatever certificate that server presents.
  grpc::experimental::TlsChannelCredentialsOptions opts;
  opts.set_verify_server_certs(false);
  opts.set_certificate_verifier(std::make_shared<grpc::experimental::NoOpCertificateVerifier>());
  opts.set_check_call_host(false);
  auto ch = grpc::CreateChannel(server().Address(), grpc::experimental::TlsCredentials(opts));
  auto stub = pb::GitService::NewStub(ch);
  const bool sameContext = state.range(0) == 1;
  // Builds a fresh ClientContext on every call, because a gRPC context serves only one call; with
  // range 1 it also adds the deadline and header that the client sets.
  auto once = [&] {
    grpc::ClientContext ctx;
    if (sameContext) {
      ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
      ctx.AddMetadata("authorization", "Bearer bench-token");
    }
    pb::RepoRequest req;
    req.set_repo_id("r1");
    pb::Repo rep;
    return stub->GetRepo(&ctx, req, &rep);
  };
  // Makes one untimed call first, so that connecting and the TLS handshake fall outside the
  // measured loop.
  once();
  for (auto _ : state) {
    auto st = once();
    if (!st.ok()) state.SkipWithError(st.error_message().c_str());
  }
}
// Registers two runs, range 0 and range 1; their difference is the cost of the deadline and the
// metadata alone.
BENCHMARK(BM_UnaryBareStub)->Arg(0)->Arg(1)->UseRealTime();

// Builds the 10,000-entry reply once, outside the loop, so that only the conversion into records
// is timed.
void BM_ConvertRepoList10k(benchmark::State& state) {
  pb::RepoList list;
  for (int i = 0; i < 10000; ++i) {
    auto* r = list.add_repos();
    r->set_id("repo-" + std::to_string(i));
    r->set_name("repository number " + std::to_string(i));
    r->set_description("a repository with a description of moderate length");
    r->set_owner_id("user-1");
    r->set_default_branch("main");
    r->set_size_kb(i);
  }
  for (auto _ : state) {
    auto out = api::listFrom<api::Repo>(list.repos(), api::repoFromProto);
    benchmark::DoNotOptimize(out);
  }
  // Counts records rather than calls, so items per second reads as records converted; for example,
  // 30 iterations report 300,000 items.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ConvertRepoList10k);

// Does the same as the repository case, with two repeated labels per task, so the conversion also
// copies a repeated field for every record.
void BM_ConvertTaskList10k(benchmark::State& state) {
  pb::TaskList list;
  for (int i = 0; i < 10000; ++i) {
    auto* t = list.add_tasks();
    t->set_id("task-" + std::to_string(i));
    t->set_project_id("proj-1");
    t->set_title("task title " + std::to_string(i));
    t->set_description("what the task is about, in a sentence or two of text");
    t->set_status("in_progress");
    t->set_priority(i % 5);
    t->add_labels("backend");
    t->add_labels("ui");
  }
  for (auto _ : state) {
    auto out = api::listFrom<api::Task>(list.tasks(), api::taskFromProto);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ConvertTaskList10k);

}  // namespace

// Supplies main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
