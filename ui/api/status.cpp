#include "ui/api/conn.h"
#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::api {

util::Error StatusError(const grpc::Status& s) {
  if (s.ok()) return {};
  const auto code = static_cast<util::ErrorCode>(s.error_code());
  // The server's text reaches the screens as it is; only bytes that are not
  // UTF-8 are replaced, since nothing downstream could draw them.
  return util::Error(util::Format("rpc error: code = %s desc = %s", util::CodeName(code),
                                  util::ValidUTF8(s.error_message())),
                     code);
}

util::Error Settle(Conn& conn, const grpc::Status& s) {
  switch (s.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
      conn.unreachable.store(true, std::memory_order_relaxed);
      break;
    // A call given up on, by its deadline or by the client, tells nothing
    // about the connection.
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::CANCELLED:
      break;
    default:
      conn.unreachable.store(false, std::memory_order_relaxed);
      break;
  }
  return StatusError(s);
}

// The framework aborts the process on a metadata value it cannot send, and a
// token comes from a server's reply: refuse such a token with an error instead.
static bool headerValueOK(const std::string& v) {
  for (unsigned char c : v)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

util::Error PrepareContext(grpc::ClientContext& ctx, const CallAuth& auth) {
  if (auth.deadline) ctx.set_deadline(std::chrono::system_clock::now() + CallTimeout);
  if (!auth.bearer.empty()) {
    if (!headerValueOK(auth.bearer)) return "api: token is not a valid header value";
    ctx.AddMetadata("authorization", "Bearer " + auth.bearer);
  }
  if (!auth.vaultToken.empty()) {
    if (!headerValueOK(auth.vaultToken)) return "api: vault token is not a valid header value";
    ctx.AddMetadata("x-vault-token", auth.vaultToken);
  }
  return {};
}

}  // namespace zelmora::ui::api
