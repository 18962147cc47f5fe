// Organisation, webhook and feedback services.
#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

// slugOf turns each space into a hyphen and lowercases every other byte, with no other changes:
// "My Team" becomes "my-team" and "A/B" becomes "a/b". The cast to unsigned char keeps
// std::tolower defined for bytes above 127.
std::string slugOf(const std::string& name) {
  std::string out;
  for (char c : name)
    out += (c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class Org final : public pb::OrgService::Service {
 public:
  explicit Org(Core& c) : core(c) {}

  grpc::Status CreateOrg(grpc::ServerContext* ctx, const pb::CreateOrgRequest* req,
                         pb::Organization* rep) override {
    // Org names are only required to be non-empty, not unique. Two orgs named "Core" get different
    // ids but the same slug "core".
    return Unary(core, ctx, "/zelmora.v1.OrgService/CreateOrg", req, rep, [&](Store& s) {
      if (req->name().empty()) return Invalid("organization name is required");
      pb::Organization o;
      o.set_id(s.NewID("org"));
      o.set_name(req->name());
      o.set_slug(slugOf(req->name()));
      o.set_description(req->description());
      o.set_owner_id(core.Caller(ctx));
      SetTime(o.mutable_created_at(), NowSeconds());
      s.Orgs.push_back(o);
      *rep = o;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListMyOrgs(grpc::ServerContext* ctx, const pb::Empty* req,
                          pb::OrgList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.OrgService/ListMyOrgs", req, rep, [&](Store& s) {
      // ListMyOrgs returns every organization in the Store; neither the caller nor owner_id is
      // checked.
      for (const auto& o : s.Orgs) *rep->add_orgs() = o;
      return grpc::Status::OK;
    });
  }

  grpc::Status CreateTeam(grpc::ServerContext* ctx, const pb::CreateTeamRequest* req,
                          pb::Team* rep) override {
    return Unary(core, ctx, "/zelmora.v1.OrgService/CreateTeam", req, rep, [&](Store& s) {
      // The org is checked before the name, so an unknown org with an empty team name gets
      // NOT_FOUND, not INVALID_ARGUMENT.
      if (!FindByID(s.Orgs, req->org_id())) return NotFound("organization");
      if (req->name().empty()) return Invalid("team name is required");
      pb::Team t;
      t.set_id(s.NewID("team"));
      t.set_org_id(req->org_id());
      t.set_name(req->name());
      t.set_slug(slugOf(req->name()));
      t.set_description(req->description());
      SetTime(t.mutable_created_at(), NowSeconds());
      s.Teams.push_back(t);
      *rep = t;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListTeams(grpc::ServerContext* ctx, const pb::OrgRequest* req,
                         pb::TeamList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.OrgService/ListTeams", req, rep, [&](Store& s) {
      // The request's id is compared with each team's org_id. An unknown org simply yields an
      // empty list.
      for (const auto& t : s.Teams)
        if (t.org_id() == req->id()) *rep->add_teams() = t;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListTeamMembers(grpc::ServerContext* ctx, const pb::TeamRequest* req,
                               pb::TeamMemberList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.OrgService/ListTeamMembers", req, rep, [&](Store& s) {
      // The team must exist. Its members are read from TeamMembers under the team id.
      if (!FindByID(s.Teams, req->id())) return NotFound("team");
      for (const auto& m : s.TeamMembers[req->id()]) *rep->add_members() = m;
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Webhooks final : public pb::WebhookService::Service {
 public:
  explicit Webhooks(Core& c) : core(c) {}

  grpc::Status CreateWebhook(grpc::ServerContext* ctx, const pb::CreateWebhookRequest* req,
                             pb::Webhook* rep) override {
    return Unary(core, ctx, "/zelmora.v1.WebhookService/CreateWebhook", req, rep, [&](Store& s) {
      // Name and url are both required. project_id is stored as given and is not checked against
      // Projects.
      if (req->name().empty() || req->url().empty()) return Invalid("name and url are required");
      pb::Webhook w;
      w.set_id(s.NewID("wh"));
      w.set_project_id(req->project_id());
      w.set_name(req->name());
      w.set_url(req->url());
      w.set_type(req->type());
      *w.mutable_events() = req->events();
      w.set_secret(req->secret());
      // New webhooks always start active. The secret is stored and is also sent back in the reply.
      w.set_active(true);
      SetTime(w.mutable_created_at(), NowSeconds());
      s.Webhooks.push_back(w);
      *rep = w;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListWebhooks(grpc::ServerContext* ctx, const pb::ProjectRequest* req,
                            pb::WebhookList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.WebhookService/ListWebhooks", req, rep, [&](Store& s) {
      // The match on project_id is exact, so an empty project_id returns only webhooks that were
      // created without one.
      for (const auto& w : s.Webhooks)
        if (w.project_id() == req->project_id()) *rep->add_webhooks() = w;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteWebhook(grpc::ServerContext* ctx, const pb::WebhookRequest* req,
                             pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.WebhookService/DeleteWebhook", req, rep, [&](Store& s) {
      // EraseByID reports whether a webhook was removed; a miss becomes NOT_FOUND.
      return EraseByID(s.Webhooks, req->id()) ? grpc::Status::OK : NotFound("webhook");
    });
  }

 private:
  Core& core;
};

class Feedback final : public pb::FeedbackService::Service {
 public:
  explicit Feedback(Core& c) : core(c) {}

  grpc::Status SubmitFeedback(grpc::ServerContext* ctx, const pb::SubmitFeedbackRequest* req,
                              pb::FeedbackEntry* rep) override {
    return Unary(core, ctx, "/zelmora.v1.FeedbackService/SubmitFeedback", req, rep, [&](Store& s) {
      // The message is the only required field. Project, source and type are copied unchecked, and
      // every entry starts with status "new".
      if (req->message().empty()) return Invalid("message is required");
      pb::FeedbackEntry f;
      f.set_id(s.NewID("fb"));
      f.set_project_id(req->project_id());
      f.set_source(req->source());
      f.set_author_id(core.Caller(ctx));
      f.set_message(req->message());
      f.set_type(req->type());
      f.set_status("new");
      SetTime(f.mutable_created_at(), NowSeconds());
      // Inserting at the front keeps Feedback newest-first, so a limit in ListFeedback returns the
      // most recent entries.
      s.Feedback.insert(s.Feedback.begin(), f);
      *rep = f;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListFeedback(grpc::ServerContext* ctx, const pb::ListFeedbackRequest* req,
                            pb::FeedbackList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.FeedbackService/ListFeedback", req, rep, [&](Store& s) {
      for (const auto& f : s.Feedback) {
        // The limit counts entries already added, so entries skipped by the filters below do not
        // use it up. An empty project_id or status filter matches any value.
        if (req->limit() > 0 && rep->entries_size() >= req->limit()) break;
        if (!req->project_id().empty() && f.project_id() != req->project_id()) continue;
        if (!req->status().empty() && f.status() != req->status()) continue;
        *rep->add_entries() = f;
      }
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

}  // namespace

// Each factory returns a service bound to the given Core.
std::unique_ptr<grpc::Service> NewOrgService(Core& core) {
  return std::make_unique<Org>(core);
}
std::unique_ptr<grpc::Service> NewWebhookService(Core& core) {
  return std::make_unique<Webhooks>(core);
}
std::unique_ptr<grpc::Service> NewFeedbackService(Core& core) {
  return std::make_unique<Feedback>(core);
}

}  // namespace zelmora::testserver
