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

// Whether anything of the call came back from the server. The framework
// hands on none of the headers of a plain status and hides whether its
// trailers came over the wire, so what it does report decides: a reply or a
// stream message; headers or details the server added; a deadline status
// before the deadline, which only the server can send then; for any other
// failure, a connection still up after it, since a transport failure takes
// the connection down with the call, while a server's own status leaves it.
static bool answered(Conn& conn, const grpc::ClientContext& ctx, const grpc::Status& s,
                     bool received) {
  if (s.ok() || received) return true;
  if (!ctx.GetServerInitialMetadata().empty() || !ctx.GetServerTrailingMetadata().empty() ||
      !s.error_details().empty())
    return true;
  // The framework's timer may fire a little before the deadline by this
  // clock: only a status well before it is the server's.
  if (s.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED)
    return std::chrono::system_clock::now() + std::chrono::milliseconds(100) < ctx.deadline();
  return conn.channel->GetState(false) == GRPC_CHANNEL_READY;
}

util::Error Settle(Conn& conn, const grpc::ClientContext& ctx, const grpc::Status& s,
                   bool received) {
  // A call the client gave up on tells nothing about the connection.
  if (s.error_code() != grpc::StatusCode::CANCELLED || received)
    conn.unreachable.store(!answered(conn, ctx, s, received), std::memory_order_relaxed);
  return StatusError(s);
}

grpc::Status UnaryStatus(const grpc::ClientContext& ctx, grpc::Status s) {
  // The framework turns a reply it received with an OK status but could not
  // decode into Unimplemented of its own, without the core's error record that
  // every status it got from the call carries.
  if (s.error_code() == grpc::StatusCode::UNIMPLEMENTED && ctx.debug_error_string().empty())
    return grpc::Status(grpc::StatusCode::INTERNAL, UnreadableReply);
  return s;
}

// The framework aborts the process on a metadata value it cannot send, and a
// token comes from a server's reply: refuse such a token with an error instead.
static bool headerValueOK(const std::string& v) {
  for (unsigned char c : v)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

util::Error PrepareContext(const Conn& conn, grpc::ClientContext& ctx, const CallAuth& auth) {
  if (auth.deadline)
    ctx.set_deadline(std::chrono::system_clock::now() +
                     std::chrono::milliseconds(conn.timeoutMs.load(std::memory_order_relaxed)));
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
