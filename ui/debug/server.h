#pragma once
// The debug HTTP server on the loopback interface.

namespace zelmora::ui::debug {

// Switches the log on, then serves 127.0.0.1:port until stopped. Returns at
// once, without a word, when the port cannot be bound; the client runs on.
void Serve(int port);

// Stops every running Serve and returns once each has returned. The client
// never stops its server; tests do.
void Stop();

}  // namespace zelmora::ui::debug
