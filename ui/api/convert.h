/*
 * Declares the converters defined in convert.cpp, plus two inline helpers that copy repeated
 * protobuf fields into std::vector. Callers pass a reply message or one of its elements and get a
 * record back by value. The pb alias shortens the generated namespace in every declaration. The
 * word tables take plain ints, and priorityStr takes int64_t, so callers pass enum fields as
 * numbers and anything unlisted falls back to a default word.
 */
#pragma once
// Wire messages to view records, in one place. Only the client's sources and
// its tests include this.
#include <string>
#include <vector>

#include "proto/gen/zelmora.pb.h"
#include "ui/api/records.h"
#include "ui/api/times.h"

namespace zelmora::ui::api {

namespace pb = ::zelmora::v1;

// ---- Word tables: every value outside a table reads as its default word ----
std::string priorityStr(int64_t priority);
std::string qaStageStr(int stage);
std::string qaCheckStr(int checkType);
std::string branchStrategyStr(int strategy);
std::string nodeRoleStr(int role);
std::string nodeStatusStr(int status);

// ---- Times ----
// Empty when the time is absent.
std::string timeText(bool present, const google::protobuf::Timestamp& t, TimeForm form);
// Empty unless the time is present and after the first second of 1970: the server
// writes a zero time for "never".
std::string laterTimeText(bool present, const google::protobuf::Timestamp& t, TimeForm form);

// Out must be named at the call, because it cannot be deduced; In comes from the field. fn may be
// a converter's name or a lambda, and it runs once per element in field order. An empty field
// gives an empty vector.
template <class Out, class In, class Fn>
std::vector<Out> listFrom(const google::protobuf::RepeatedPtrField<In>& in, Fn&& fn) {
  std::vector<Out> out;
  // The protobuf size() is an int, so it is cast before reserving; the reserve avoids regrowth
  // while elements are pushed.
  out.reserve(static_cast<size_t>(in.size()));
  for (const In& e : in) out.push_back(fn(e));
  return out;
}

// Copies every string in order through the vector's iterator-range constructor.
inline std::vector<std::string> stringsFrom(
    const google::protobuf::RepeatedPtrField<std::string>& in) {
  return {in.begin(), in.end()};
}

// ---- Records ----
User userFromProto(const pb::User& u);
AdminUser adminUserFromProto(const pb::User& u);
UserDetail userDetailFromProto(const pb::User& u);

Repo repoFromProto(const pb::Repo& r);
TreeEntry treeEntryFromProto(const pb::TreeEntry& e);
Commit commitFromProto(const pb::Commit& c);
PullRequest prFromProto(const pb::PullRequest& p);
Pipeline pipelineFromProto(const pb::Pipeline& p);
PipelineDetail pipelineDetailFromProto(const pb::Pipeline& p);

Project projectFromProto(const pb::Project& p);
ProjectDetail projectDetailFromProto(const pb::Project& p);
ProjectMember memberFromProto(const pb::ProjectMember& m);
ReleaseInfo releaseFromProto(const pb::Release& r);
GitFlowInfo gitFlowFromProto(const pb::GitFlowConfig& g);
EnvironmentInfo environmentFromProto(const pb::Environment& e);
QAGateInfo qaGateFromProto(const pb::QAGate& g);
Task taskFromProto(const pb::Task& t);
Note noteFromProto(const pb::Note& n);
Problem problemFromProto(const pb::Problem& p);

Module moduleFromProto(const pb::Module& m);
AuditEntry auditEntryFromProto(const pb::AuditEntry& e);
SystemStatus systemStatusFromProto(const pb::SystemStatus& s);
DocEntry docEntryFromProto(const pb::DocEntry& d);

SSHKey sshKeyFromProto(const pb::SSHKey& k);
MTLSKey mtlsKeyFromProto(const pb::MTLSKey& k);
Runner runnerFromProto(const pb::RunnerInfo& r);
RunnerKey runnerKeyFromProto(const pb::RunnerKeyInfo& k);
Org orgFromProto(const pb::Organization& o);
Team teamFromProto(const pb::Team& t);
OrgMember orgMemberFromProto(const pb::TeamMember& m);
Webhook webhookFromProto(const pb::Webhook& w);
FeedbackEntry feedbackFromProto(const pb::FeedbackEntry& f);

VaultHealth vaultHealthFromProto(const pb::VaultSealStatus& s);
VaultSecret vaultSecretFromProto(const pb::VaultSecretResponse& s);
VaultAuditEntry vaultAuditFromProto(const pb::VaultAuditEntry& e);

Agent agentFromProto(const pb::Agent& a);
AgentKey agentKeyFromProto(const pb::AgentKeyInfo& k);
Msg msgFromProto(const pb::Message& m);
MsgChannel channelFromProto(const pb::Channel& c);
ClusterNode pbNodeToClusterNode(const pb::NodeState& n);
ClusterGraph clusterGraphFromProto(const pb::ClusterGraph& g);
HealthMatrix healthMatrixFromProto(const pb::HealthMatrix& m);

}  // namespace zelmora::ui::api
