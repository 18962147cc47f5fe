#include "ui/api/stream_stop.h"

#include <grpcpp/client_context.h>

namespace zelmora::ui::api {

void StreamStop::Stop() {
  std::lock_guard l(mu);
  stopped = true;
  // Under the lock, so the context cannot go away meanwhile.
  if (ctx) ctx->TryCancel();
}

bool StreamStop::Stopped() const {
  std::lock_guard l(mu);
  return stopped;
}

void StreamStop::Attach(grpc::ClientContext* c) {
  std::lock_guard l(mu);
  ctx = c;
  if (stopped) ctx->TryCancel();
}

void StreamStop::Detach() {
  std::lock_guard l(mu);
  ctx = nullptr;
}

}  // namespace zelmora::ui::api
