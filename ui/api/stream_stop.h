#pragma once
// Ends a stream from another thread: the UI keeps one, the task that reads
// the stream hands it to the call, and Stop cuts the stream off at once,
// however long the server stays silent.
#include <mutex>

namespace grpc {
class ClientContext;
}

namespace zelmora::ui::api {

class StreamStop {
 public:
  // The stream ends soon after with the cancellation as its error; a stream
  // not yet opened is never opened.
  void Stop();
  bool Stopped() const;

  // For the client: the call's context while the stream runs.
  void Attach(grpc::ClientContext* ctx);
  void Detach();

 private:
  mutable std::mutex mu;
  grpc::ClientContext* ctx = nullptr;
  bool stopped = false;
};

}  // namespace zelmora::ui::api
