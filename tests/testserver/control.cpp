#include "tests/testserver/control.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/json_util.h>
#include <httplib.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <thread>

namespace zelmora::testserver {

namespace {

// A script of 100,000 list entries written out is a few megabytes.
constexpr size_t scriptMaxBytes = size_t{256} << 20;

// Takes a status code as a number, used as is, or as a name from the table, whose position gives
// the code ("NotFound" at index 5 gives 5); anything else returns false and leaves out unset.
bool codeFrom(const nlohmann::json& j, grpc::StatusCode* out) {
  static const char* names[] = {
      "OK",       "Canceled",       "Unknown",          "InvalidArgument",   "DeadlineExceeded",
      "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
      "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
      "DataLoss", "Unauthenticated"};
  if (j.is_number_integer()) {
    *out = static_cast<grpc::StatusCode>(j.get<int>());
    return true;
  }
  if (!j.is_string()) return false;
  for (int i = 0; i < 17; ++i)
    if (j.get<std::string>() == names[i]) {
      *out = static_cast<grpc::StatusCode>(i);
      return true;
    }
  return false;
}

// The reply type of a call path, "/zelmora.v1.Service/Method".
const google::protobuf::Descriptor* replyType(const std::string& path) {
  // For "/zelmora.v1.Service/Method" the last slash splits off service "zelmora.v1.Service" and
  // method "Method"; a path with no leading slash, or "/Method" where that slash is at 0, yields
  // null.
  const auto slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos) return nullptr;
  const auto* svc = google::protobuf::DescriptorPool::generated_pool()->FindServiceByName(
      path.substr(1, slash - 1));
  if (!svc) return nullptr;
  const auto* m = svc->FindMethodByName(path.substr(slash + 1));
  return m ? m->output_type() : nullptr;
}

std::shared_ptr<google::protobuf::Message> messageFrom(const google::protobuf::Descriptor* type,
                                                       const nlohmann::json& j, std::string* err) {
  // Starts from an empty message of the reply type made from the generated factory's prototype,
  // then fills it from the JSON dumped back to text, so protobuf's JSON mapping decides what is
  // accepted.
  const auto* proto = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
  std::shared_ptr<google::protobuf::Message> m(proto->New());
  auto st = google::protobuf::util::JsonStringToMessage(j.dump(), m.get());
  if (!st.ok()) {
    *err = "reply: " + std::string(st.message());
    return nullptr;
  }
  return m;
}

// Fills each list field named in counts ({"runners": 100000}) up to that many
// entries by repeating the entries the reply gives it, in order: a reply of
// any length without a body of that size.
bool repeatEntries(google::protobuf::Message* m, const nlohmann::json& counts, std::string* err) {
  if (!counts.is_object()) {
    *err = "repeat is not an object";
    return false;
  }
  const auto* desc = m->GetDescriptor();
  const auto* refl = m->GetReflection();
  for (const auto& [name, count] : counts.items()) {
    const auto* f = desc->FindFieldByName(name);
    if (!f || !f->is_repeated() ||
        f->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      *err = "repeat: no list of messages named " + name;
      return false;
    }
    // With entries a,b and a count of 5 the list becomes a b a b a; a count at or below the given
    // size adds nothing and removes nothing.
    const int given = refl->FieldSize(*m, f);
    if (!count.is_number_integer() || given == 0) {
      *err = "repeat: " + name + " needs a count and at least one entry";
      return false;
    }
    const int want = count.get<int>();
    for (int i = given; i < want; ++i)
      refl->AddMessage(m, f)->CopyFrom(refl->GetRepeatedMessage(*m, f, i % given));
  }
  return true;
}

// Moves every text of m that holds U+FFFD into the bytes the encoder never
// checks (an unknown field of the same number), with each U+FFFD made the
// single byte 0xFF: the invalid UTF-8 that a foreign server could send and
// that JSON cannot carry.
void breakUTF8(google::protobuf::Message* m) {
  namespace gp = google::protobuf;
  // U+FFFD in its three UTF-8 bytes.
  static const std::string mark = "\xEF\xBF\xBD";
  const gp::Descriptor* d = m->GetDescriptor();
  const gp::Reflection* r = m->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const gp::FieldDescriptor* f = d->field(i);
    if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
      if (f->is_repeated()) {
        // Recurses into each set or repeated nested message, so a mark at any depth is reached;
        // repeated text fields are passed over.
        for (int k = 0; k < r->FieldSize(*m, f); ++k) breakUTF8(r->MutableRepeatedMessage(m, f, k));
      } else if (r->HasField(*m, f)) {
        breakUTF8(r->MutableMessage(m, f));
      }
      continue;
    }
    if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_STRING || f->is_repeated()) continue;
    std::string v = r->GetString(*m, f);
    if (v.find(mark) == std::string::npos) continue;
    for (auto at = v.find(mark); at != std::string::npos; at = v.find(mark, at + 1))
      v.replace(at, mark.size(), "\xFF");
    // The cleared field's bytes go out as an unknown length-delimited field with the same number,
    // so on the wire they sit where the text field would.
    r->ClearField(m, f);
    r->MutableUnknownFields(m)->AddLengthDelimited(f->number(), v);
  }
}

}  // namespace

// method must name a known method and is written out even on failure; code (number or name) with
// message sets the status; delay_ms, hang, gate and times default to 0, false, empty and 1; reply
// builds one message and stream a list that replaces the stream. The first problem sets err and
// returns false with out untouched.
bool ParseScript(const std::string& body, std::string* method, Behavior* out, std::string* err) {
  // With exceptions off, bad JSON yields a discarded value, which is not an object and fails the
  // check below.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) {
    *err = "body is not a JSON object";
    return false;
  }
  *method = j.value("method", "");
  const auto* type = replyType(*method);
  if (!type) {
    *err = "unknown method " + *method;
    return false;
  }
  Behavior b;
  if (j.contains("code")) {
    grpc::StatusCode code;
    if (!codeFrom(j["code"], &code)) {
      *err = "bad code";
      return false;
    }
    b.Status = grpc::Status(code, j.value("message", ""));
  }
  b.Delay = std::chrono::milliseconds(j.value("delay_ms", 0));
  b.Hang = j.value("hang", false);
  b.Gate = j.value("gate", "");
  b.Times = j.value("times", 1);
  const bool invalidUTF8 = j.value("invalid_utf8", false);
  if (j.contains("reply")) {
    auto reply = messageFrom(type, j["reply"], err);
    if (!reply) return false;
    // repeat needs a reply to act on; invalid_utf8 is applied after it, to the whole repeated
    // list.
    if (j.contains("repeat") && !repeatEntries(reply.get(), j["repeat"], err)) return false;
    if (invalidUTF8) breakUTF8(reply.get());
    b.Reply = std::move(reply);
  }
  if (j.contains("stream")) {
    if (!j["stream"].is_array()) {
      *err = "stream is not a list";
      return false;
    }
    // An empty list still sets ReplaceStream, scripting a stream of no messages.
    b.ReplaceStream = true;
    for (const auto& item : j["stream"]) {
      auto m = messageFrom(type, item, err);
      if (!m) return false;
      if (invalidUTF8) breakUTF8(m.get());
      b.Stream.push_back(m);
    }
  }
  *out = std::move(b);
  return true;
}

// State lives on the heap, so the http object keeps its address for the serving thread that
// captures it by reference.
struct Control::State {
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

std::unique_ptr<Control> Control::Start(Server& srv, int port, std::string* err) {
  std::unique_ptr<Control> c(new Control());
  c->state = std::make_unique<State>();
  auto& http = c->state->http;
  // httplib reuses ports by default, which hides a busy one: only SO_REUSEADDR.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });
  http.Get("/calls", [&srv](const httplib::Request& req, httplib::Response& res) {
    res.set_content(srv.CallsJSON(req.get_param_value("method")), "application/json");
  });
  http.Post("/calls/clear", [&srv](const httplib::Request&, httplib::Response& res) {
    srv.ClearCalls();
    res.set_content("ok\n", "text/plain");
  });
  http.Post("/scripts/clear", [&srv](const httplib::Request&, httplib::Response& res) {
    srv.ClearScripts();
    res.set_content("ok\n", "text/plain");
  });
  http.Post("/open", [&srv](const httplib::Request& req, httplib::Response& res) {
    srv.Open(req.get_param_value("gate"));
    res.set_content("ok\n", "text/plain");
  });
  // Read through a content reader: httplib parses a body sent as a form
  // (curl -d) itself and refuses one over 8 KB before any handler sees it.
  http.set_payload_max_length(scriptMaxBytes);
  http.Post("/script", [&srv](const httplib::Request&, httplib::Response& res,
                              const httplib::ContentReader& read) {
    std::string body, method, why;
    // Appends every chunk; returning true keeps reading.
    read([&](const char* data, size_t n) {
      body.append(data, n);
      return true;
    });
    Behavior b;
    if (!ParseScript(body, &method, &b, &why)) {
      // A script that fails to parse answers 400 with the reason, and nothing is scripted.
      res.status = 400;
      res.set_content("error: " + why + "\n", "text/plain");
      return;
    }
    srv.Script(method, std::move(b));
    res.set_content("ok\n", "text/plain");
  });
  // Port 0 takes any free port and returns it; a given port yields itself on success or -1; either
  // failure returns null, with err set if one was passed.
  const int bound = port == 0 ? http.bind_to_any_port("127.0.0.1")
                              : (http.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    if (err) *err = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return nullptr;
  }
  c->state->port = bound;
  // listen_after_bind blocks until stop is called, so it runs on its own thread.
  c->state->thread = std::thread([&http] { http.listen_after_bind(); });
  // Waits up to about five seconds (5000 × 1 ms) for the server to run, and returns the Control
  // even if it never reports running.
  for (int i = 0; i < 5000 && !http.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return c;
}

Control::~Control() {
  if (!state) return;
  // stop makes listen_after_bind return, which lets the join finish.
  state->http.stop();
  if (state->thread.joinable()) state->thread.join();
}

// The port actually bound, which differs from the one asked for when that was 0.
int Control::Port() const {
  return state->port;
}

}  // namespace zelmora::testserver
