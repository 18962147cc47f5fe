// AI, agent, message and cluster calls.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// Each history turn is copied into the request in order as its role and content strings, and the
// new message travels separately from that history.
util::Result<std::string> Client::AIChat(const std::string& message,
                                         const std::vector<ChatMessage>& history) {
  pb::AIChatRequest req;
  req.set_message(message);
  for (const auto& turn : history) {
    auto* m = req.add_history();
    m->set_role(turn.Role);
    m->set_content(turn.Content);
  }
  // The deadline starts only now, after the history was converted.
  pb::AIChatResponse rep;
  auto err = Unary(conn, &Conn::ai, &AIStub::Chat, signedCall(), req, &rep);
  // As with the other data calls, err and a converting lambda go to Reply; the chat result is the
  // reply's message text.
  return Reply<std::string>(err, [&] { return rep.message(); });
}

// Agents are listed for the given team ID on the agent stub.
util::Result<std::vector<Agent>> Client::ListAgents(const std::string& teamID) {
  pb::ListAgentsRequest req;
  req.set_team_id(teamID);
  pb::AgentList rep;
  auto err = Unary(conn, &Conn::agent, &AgentStub::ListAgents, signedCall(), req, &rep);
  return Reply<std::vector<Agent>>(err,
                                   [&] { return listFrom<Agent>(rep.agents(), agentFromProto); });
}

// Capabilities are appended in the order given; the created agent comes back converted through
// agentFromProto.
util::Result<Agent> Client::CreateAgent(const std::string& name, const std::string& type,
                                        const std::vector<std::string>& capabilities) {
  pb::CreateAgentRequest req;
  req.set_name(name);
  req.set_type(type);
  for (const auto& c : capabilities) req.add_capabilities(c);
  pb::Agent rep;
  auto err = Unary(conn, &Conn::agent, &AgentStub::CreateAgent, signedCall(), req, &rep);
  return Reply<Agent>(err, [&] { return agentFromProto(rep); });
}

util::Error Client::DeleteAgent(const std::string& agentID) {
  pb::AgentRequest req;
  req.set_id(agentID);
  pb::Empty rep;
  return Unary(conn, &Conn::agent, &AgentStub::DeleteAgent, signedCall(), req, &rep);
}

// The ttl is sent as text with no parsing here; the result pairs the issued token with its
// expires_at field as the server sent them.
util::Result<IssuedToken> Client::CreateAgentToken(const std::string& agentName,
                                                   const std::string& ttl) {
  pb::CreateAgentTokenRequest req;
  req.set_agent_name(agentName);
  req.set_ttl(ttl);
  pb::CreateAgentTokenResponse rep;
  auto err = Unary(conn, &Conn::agent, &AgentStub::CreateAgentToken, signedCall(), req, &rep);
  return Reply<IssuedToken>(err, [&] { return IssuedToken{rep.token(), rep.expires_at()}; });
}

util::Result<std::vector<AgentKey>> Client::ListAgentKeys() {
  pb::Empty req;
  pb::AgentKeyList rep;
  auto err = Unary(conn, &Conn::agent, &AgentStub::ListAgentKeys, signedCall(), req, &rep);
  return Reply<std::vector<AgentKey>>(
      err, [&] { return listFrom<AgentKey>(rep.keys(), agentKeyFromProto); });
}

// Revoking reuses AgentRequest, putting the key ID in its id field, as DeleteAgent does with an
// agent ID.
util::Error Client::RevokeAgentKey(const std::string& keyID) {
  pb::AgentRequest req;
  req.set_id(keyID);
  pb::Empty rep;
  return Unary(conn, &Conn::agent, &AgentStub::RevokeAgentKey, signedCall(), req, &rep);
}

// The stored Message in the reply is read into rep and dropped; only the error is returned.
util::Error Client::SendMessage(const std::string& channel, const std::string& content) {
  pb::SendMessageRequest req;
  req.set_channel(channel);
  req.set_content(content);
  pb::Message rep;
  return Unary(conn, &Conn::msg, &MessageStub::SendMessage, signedCall(), req, &rep);
}

// History is fetched per channel with the given limit, and each message is converted through
// msgFromProto.
util::Result<std::vector<Msg>> Client::GetMessageHistory(const std::string& channel,
                                                         int64_t limit) {
  pb::GetHistoryRequest req;
  req.set_channel(channel);
  req.set_limit(static_cast<int32_t>(limit));
  pb::MessageList rep;
  auto err = Unary(conn, &Conn::msg, &MessageStub::GetHistory, signedCall(), req, &rep);
  return Reply<std::vector<Msg>>(err, [&] { return listFrom<Msg>(rep.messages(), msgFromProto); });
}

// The type string is sent unchanged in the request.
util::Result<std::vector<MsgChannel>> Client::ListMsgChannels(const std::string& type) {
  pb::ListChannelsRequest req;
  req.set_type(type);
  pb::ChannelList rep;
  auto err = Unary(conn, &Conn::msg, &MessageStub::ListChannels, signedCall(), req, &rep);
  return Reply<std::vector<MsgChannel>>(
      err, [&] { return listFrom<MsgChannel>(rep.channels(), channelFromProto); });
}

// The cluster graph request takes no parameters and the reply is converted whole.
util::Result<ClusterGraph> Client::GetClusterGraph() {
  pb::Empty req;
  pb::ClusterGraph rep;
  auto err = Unary(conn, &Conn::cluster, &ClusterStub::GetClusterGraph, signedCall(), req, &rep);
  return Reply<ClusterGraph>(err, [&] { return clusterGraphFromProto(rep); });
}

// Window and step are fixed here at 300 and 5 seconds, so a caller chooses only the node; at that
// step the window spans 60 steps.
util::Result<HealthMatrix> Client::GetHealthMatrix(const std::string& nodeID) {
  pb::GetHealthMatrixRequest req;
  req.set_node_id(nodeID);
  req.set_window_sec(300);
  req.set_step_sec(5);
  pb::HealthMatrix rep;
  auto err = Unary(conn, &Conn::cluster, &ClusterStub::GetHealthMatrix, signedCall(), req, &rep);
  return Reply<HealthMatrix>(err, [&] { return healthMatrixFromProto(rep); });
}

}  // namespace zelmora::ui::api
