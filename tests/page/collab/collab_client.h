/*
 * Answers the collab screens' client calls from public fields that tests fill in before the screen
 * loads. Each override passes its op name, its arguments as strings and a ready reply to the
 * inherited answer, and the fixture's calls() later prints these as "Op(arg,arg)". Create calls
 * build their reply from a fixed identifier such as "org-new" plus their arguments. List calls
 * return the matching field.
 */
#pragma once
// A stand-in client for the organisations, agents and messages screens:
// answers from its fields and records every call with its arguments.
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class CollabClient : public StandInClient {
 public:
  std::vector<api::Org> Orgs;
  // Keyed by organisation ID, as passed to ListTeams; Members below is keyed by team ID.
  std::map<std::string, std::vector<api::Team>> Teams;         // by organisation
  std::map<std::string, std::vector<api::OrgMember>> Members;  // by team
  std::vector<api::Agent> Agents;
  std::vector<api::AgentKey> Keys;
  std::vector<api::MsgChannel> Channels;
  // Keyed by channel name rather than ID, so two channels with the same name get one history.
  std::map<std::string, std::vector<api::Msg>> History;  // by channel name

  util::Result<std::vector<api::Org>> ListMyOrgs() override {
    return answer("ListMyOrgs", {}, Orgs);
  }
  util::Result<api::Org> CreateOrg(const std::string& n, const std::string& d) override {
    return answer("CreateOrg", {n, d}, api::Org{"org-new", n, "", d, ""});
  }
  util::Result<std::vector<api::Team>> ListTeams(const std::string& o) override {
    return answer("ListTeams", {o}, get(Teams, o));
  }
  util::Result<api::Team> CreateTeam(const std::string& o, const std::string& n,
                                     const std::string& d) override {
    return answer("CreateTeam", {o, n, d}, api::Team{"team-new", o, n, "", d});
  }
  util::Result<std::vector<api::OrgMember>> ListOrgMembers(const std::string& t) override {
    return answer("ListOrgMembers", {t}, get(Members, t));
  }
  util::Result<std::vector<api::Agent>> ListAgents(const std::string& team) override {
    // The team argument is only recorded; every team gets the whole Agents list.
    return answer("ListAgents", {team}, Agents);
  }
  util::Result<api::Agent> CreateAgent(const std::string& n, const std::string& t,
                                       const std::vector<std::string>& caps) override {
    std::vector<std::string> args{n, t};
    // Capabilities follow name and team as extra arguments, so caps {a,b} record as
    // CreateAgent(n,t,a,b).
    args.insert(args.end(), caps.begin(), caps.end());
    return answer("CreateAgent", args,
                  api::Agent{"agent-new", n, t, "offline", "", "", caps, "", ""});
  }
  util::Error DeleteAgent(const std::string& id) override {
    // Calls without a reply of their own return only the Err of the answer.
    return answer("DeleteAgent", {id}, 0).Err;
  }
  util::Result<api::IssuedToken> CreateAgentToken(const std::string& n,
                                                  const std::string& ttl) override {
    return answer("CreateAgentToken", {n, ttl}, api::IssuedToken{"zat_secret", "2030-01-01"});
  }
  util::Result<std::vector<api::AgentKey>> ListAgentKeys() override {
    return answer("ListAgentKeys", {}, Keys);
  }
  util::Error RevokeAgentKey(const std::string& id) override {
    return answer("RevokeAgentKey", {id}, 0).Err;
  }
  util::Result<std::vector<api::MsgChannel>> ListMsgChannels(const std::string& type) override {
    return answer("ListMsgChannels", {type}, Channels);
  }
  util::Result<std::vector<api::Msg>> GetMessageHistory(const std::string& ch,
                                                        int64_t limit) override {
    // The limit is recorded in decimal, so a limit of 50 reads GetMessageHistory(general,50).
    return answer("GetMessageHistory", {ch, std::to_string(limit)}, get(History, ch));
  }
  util::Error SendMessage(const std::string& ch, const std::string& text) override {
    return answer("SendMessage", {ch, text}, 0).Err;
  }
};

}  // namespace zelmora::ui::testing
