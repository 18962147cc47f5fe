// Organisation, team, webhook and feedback calls.
#include "ui/api/client.h"
#include "ui/api/conn.h"
#include "ui/api/convert.h"

namespace zelmora::ui::api {

// Takes no argument; which organisations come back is decided by the server from the signed call.
util::Result<std::vector<Org>> Client::ListMyOrgs() {
  pb::Empty req;
  pb::OrgList rep;
  auto err = Unary(conn, &Conn::org, &OrgStub::ListMyOrgs, signedCall(), req, &rep);
  return Reply<std::vector<Org>>(err, [&] { return listFrom<Org>(rep.orgs(), orgFromProto); });
}

// Returns the server's copy of the new organisation, including the id and slug that it assigned.
util::Result<Org> Client::CreateOrg(const std::string& name, const std::string& desc) {
  pb::CreateOrgRequest req;
  req.set_name(name);
  req.set_description(desc);
  pb::Organization rep;
  auto err = Unary(conn, &Conn::org, &OrgStub::CreateOrg, signedCall(), req, &rep);
  return Reply<Org>(err, [&] { return orgFromProto(rep); });
}

// The organisation id travels in the id field of an OrgRequest.
util::Result<std::vector<Team>> Client::ListTeams(const std::string& orgID) {
  pb::OrgRequest req;
  req.set_id(orgID);
  pb::TeamList rep;
  auto err = Unary(conn, &Conn::org, &OrgStub::ListTeams, signedCall(), req, &rep);
  return Reply<std::vector<Team>>(err, [&] { return listFrom<Team>(rep.teams(), teamFromProto); });
}

// The new team is returned as the server recorded it; the org id and slug come from the reply.
util::Result<Team> Client::CreateTeam(const std::string& orgID, const std::string& name,
                                      const std::string& desc) {
  pb::CreateTeamRequest req;
  req.set_org_id(orgID);
  req.set_name(name);
  req.set_description(desc);
  pb::Team rep;
  auto err = Unary(conn, &Conn::org, &OrgStub::CreateTeam, signedCall(), req, &rep);
  return Reply<Team>(err, [&] { return teamFromProto(rep); });
}

// Takes a team id and runs the ListTeamMembers call. Each member passes through
// orgMemberFromProto, which keeps the join time as a date.
util::Result<std::vector<OrgMember>> Client::ListOrgMembers(const std::string& teamID) {
  pb::TeamRequest req;
  req.set_id(teamID);
  pb::TeamMemberList rep;
  auto err = Unary(conn, &Conn::org, &OrgStub::ListTeamMembers, signedCall(), req, &rep);
  return Reply<std::vector<OrgMember>>(
      err, [&] { return listFrom<OrgMember>(rep.members(), orgMemberFromProto); });
}

// Webhooks are requested per project; the webhook service is separate from the project service.
util::Result<std::vector<Webhook>> Client::ListWebhooks(const std::string& projectID) {
  pb::ProjectRequest req;
  req.set_project_id(projectID);
  pb::WebhookList rep;
  auto err = Unary(conn, &Conn::webhook, &WebhookStub::ListWebhooks, signedCall(), req, &rep);
  return Reply<std::vector<Webhook>>(
      err, [&] { return listFrom<Webhook>(rep.webhooks(), webhookFromProto); });
}

// Type is sent as a free string, with no check here.
util::Result<Webhook> Client::CreateWebhook(const std::string& projectID, const std::string& name,
                                            const std::string& url, const std::string& type,
                                            const std::vector<std::string>& events) {
  pb::CreateWebhookRequest req;
  req.set_project_id(projectID);
  req.set_name(name);
  req.set_url(url);
  req.set_type(type);
  // Events are appended in the order given; an empty vector sends none.
  for (const auto& e : events) req.add_events(e);
  pb::Webhook rep;
  auto err = Unary(conn, &Conn::webhook, &WebhookStub::CreateWebhook, signedCall(), req, &rep);
  return Reply<Webhook>(err, [&] { return webhookFromProto(rep); });
}

// The reply is empty, so only the call's error is returned.
util::Error Client::DeleteWebhook(const std::string& webhookID) {
  pb::WebhookRequest req;
  req.set_id(webhookID);
  pb::Empty rep;
  return Unary(conn, &Conn::webhook, &WebhookStub::DeleteWebhook, signedCall(), req, &rep);
}

// Status is passed through as given, so the empty string is sent as an empty status.
util::Result<std::vector<FeedbackEntry>> Client::ListFeedback(const std::string& projectID,
                                                              const std::string& status,
                                                              int64_t limit) {
  pb::ListFeedbackRequest req;
  req.set_project_id(projectID);
  req.set_status(status);
  // The 64-bit limit is narrowed to the request's 32-bit field.
  req.set_limit(static_cast<int32_t>(limit));
  pb::FeedbackList rep;
  auto err = Unary(conn, &Conn::feedback, &FeedbackStub::ListFeedback, signedCall(), req, &rep);
  return Reply<std::vector<FeedbackEntry>>(
      err, [&] { return listFrom<FeedbackEntry>(rep.entries(), feedbackFromProto); });
}

// The returned entry comes from the reply, with its creation time formatted to the second.
util::Result<FeedbackEntry> Client::SubmitFeedback(const std::string& projectID,
                                                   const std::string& message,
                                                   const std::string& source,
                                                   const std::string& type) {
  pb::SubmitFeedbackRequest req;
  req.set_project_id(projectID);
  req.set_message(message);
  req.set_source(source);
  req.set_type(type);
  pb::FeedbackEntry rep;
  auto err = Unary(conn, &Conn::feedback, &FeedbackStub::SubmitFeedback, signedCall(), req, &rep);
  return Reply<FeedbackEntry>(err, [&] { return feedbackFromProto(rep); });
}

}  // namespace zelmora::ui::api
