// Every reply of the server from arbitrary bytes, through the client's own
// calls: an in-process server answers whatever is asked with the input. The
// first byte picks the call of the client; with its high bit set the call
// ends in an error status whose code is the next byte and whose message is
// the rest. Otherwise the rest is the reply; a stream gets it as messages,
// each a length byte and that many bytes, the last one what remains.
#include <google/protobuf/stubs/logging.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>
#include <stdlib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/api/calls.h"

namespace {

struct Script {
  std::vector<std::string> messages;
  grpc::Status status;
};

std::mutex mu;
Script next;

// Answers one call of any method as scripted, after its request arrived.
class Reactor : public grpc::ServerGenericBidiReactor {
 public:
  explicit Reactor(Script s) : script(std::move(s)) { StartRead(&request); }
  void OnReadDone(bool) override { write(); }
  void OnWriteDone(bool ok) override {
    if (!ok) {
      Finish(grpc::Status::CANCELLED);
      return;
    }
    write();
  }
  void OnDone() override { delete this; }

 private:
  void write() {
    if (sent == script.messages.size()) {
      Finish(script.status);
      return;
    }
    grpc::Slice s(script.messages[sent++]);
    reply = grpc::ByteBuffer(&s, 1);
    StartWrite(&reply);
  }

  Script script;
  size_t sent = 0;
  grpc::ByteBuffer request, reply;
};

class Service : public grpc::CallbackGenericService {
  grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext*) override {
    std::lock_guard lock(mu);
    return new Reactor(next);
  }
};

Service service;
std::unique_ptr<grpc::Server> server;
std::shared_ptr<zelmora::ui::api::Client> client;
std::shared_ptr<zelmora::ui::api::VaultClient> vault;

bool streamed(const std::string& method) {
  return method == zelmora::apitest::Path("CICDService", "StreamJobLogs") ||
         method == zelmora::apitest::Path("AdminService", "CreateBackup");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("GRPC_VERBOSITY", "NONE", 1);
  google::protobuf::SetLogHandler(nullptr);
  // The backup call writes its archive under the home folder.
  static std::string home = "/tmp/zelmora-fuzz-home-XXXXXX";
  if (mkdtemp(home.data())) setenv("HOME", home.c_str(), 1);
  grpc::ServerBuilder builder;
  builder.RegisterCallbackGenericService(&service);
  server = builder.BuildAndStart();
  if (!server) abort();
  client = zelmora::ui::api::Client::OnChannel(server->InProcessChannel(grpc::ChannelArguments()));
  vault = client->NewVaultClient();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& calls = zelmora::apitest::AllCalls();
  const auto& call = calls[(data[0] & 0x7F) % calls.size()];
  Script s;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) {
    const int code = rest.empty() ? 2 : static_cast<unsigned char>(rest[0]) % 17;
    // An OK status carries no message; every other one may carry any bytes.
    s.status =
        code ? grpc::Status(static_cast<grpc::StatusCode>(code), rest.empty() ? "" : rest.substr(1))
             : grpc::Status::OK;
  } else if (streamed(call.Method)) {
    size_t i = 0;
    while (i < rest.size()) {
      const size_t n = static_cast<unsigned char>(rest[i]);
      if (i + 1 + n > rest.size()) {
        s.messages.push_back(rest.substr(i + 1));
        break;
      }
      s.messages.push_back(rest.substr(i + 1, n));
      i += 1 + n;
    }
  } else {
    s.messages.push_back(rest);
  }
  {
    std::lock_guard lock(mu);
    next = std::move(s);
  }
  client->SetToken("");
  (void)call.Run(*client, *vault);
  return 0;
}
