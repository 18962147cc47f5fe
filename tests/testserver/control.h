#pragma once
// A loopback HTTP control for a test server that runs as its own process, so
// that end-to-end tests can read what the client sent and script answers:
//
//   GET  /health                 "ok"
//   GET  /calls[?method=PATH]    the recorded calls as JSON (Server::CallsJSON)
//   POST /calls/clear            forget the recorded calls
//   POST /script                 script one call; body (JSON, of any content type):
//          {"method": "/zelmora.v1.GitService/ListRepos",
//           "code": "NotFound" or 5, "message": "text",   (an error status)
//           "gate": "name",          (wait first until POST /open?gate=name)
//           "delay_ms": 0,
//           "reply": {...},          (unary: the reply, proto JSON of its type)
//           "repeat": {"runners": N}, (that list of the reply repeated to N entries)
//           "stream": [{...}, ...],  (streams: the messages to send)
//           "hang": false,           (wait until the client gives up)
//           "invalid_utf8": false,   (each U+FFFD in a text of the reply or the
//                                     stream goes out as the byte 0xFF)
//           "times": 1}              (0: every call from now on)
//   POST /scripts/clear          drop every script
//   POST /open?gate=NAME         let the calls waiting at that gate go on
#include <memory>
#include <string>

#include "tests/testserver/server.h"

namespace zelmora::testserver {

class Control {
 public:
  // port 0 picks a free one. Empty with the reason in err on failure.
  static std::unique_ptr<Control> Start(Server& srv, int port, std::string* err);
  ~Control();
  int Port() const;

  struct State;

 private:
  Control() = default;
  std::unique_ptr<State> state;
};

// A Behavior from the JSON body of POST /script; false with err set on bad input.
bool ParseScript(const std::string& body, std::string* method, Behavior* out, std::string* err);

}  // namespace zelmora::testserver
