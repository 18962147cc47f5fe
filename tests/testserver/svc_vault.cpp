// Vault, agent, message, AI and cluster services.
#include "tests/testserver/core.h"

namespace zelmora::testserver {

namespace {

// This is the one FAILED_PRECONDITION status returned by every secret and token operation while
// the vault is sealed.
grpc::Status sealedError() {
  return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "vault is sealed");
}

// Every entry records the token id "root", whoever the caller is. Entries go in at the front, so
// the log is newest-first and a limit in ListAuditLog keeps the latest entries. err stays empty
// for successful operations.
void audit(Store& s, const std::string& op, const std::string& path, bool ok,
           const std::string& err = "") {
  pb::VaultAuditEntry e;
  e.set_id(s.NewID("va"));
  e.set_token_id("root");
  e.set_operation(op);
  e.set_path(path);
  e.set_success(ok);
  e.set_error(err);
  SetTime(e.mutable_at(), NowSeconds());
  s.VaultAudit.insert(s.VaultAudit.begin(), e);
}

// Seal and Unseal flip the shared VaultSealed flag. ReadSecret, WriteSecret, DeleteSecret,
// ListSecrets and CreateToken check that flag before anything else and write audit entries through
// audit().
class Vault final : public pb::VaultService::Service {
 public:
  explicit Vault(Core& c) : core(c) {}

  grpc::Status GetSealStatus(grpc::ServerContext* ctx, const pb::Empty* req,
                             pb::VaultSealStatus* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/GetSealStatus", req, rep, [&](Store& s) {
      // GetSealStatus only reports the state and writes no audit entry.
      fill(s, rep);
      return grpc::Status::OK;
    });
  }

  grpc::Status Seal(grpc::ServerContext* ctx, const pb::Empty* req,
                    pb::VaultSealStatus* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/Seal", req, rep, [&](Store& s) {
      // Sealing always succeeds, even when the vault is already sealed, and each call is audited.
      s.VaultSealed = true;
      audit(s, "seal", "", true);
      fill(s, rep);
      return grpc::Status::OK;
    });
  }

  grpc::Status Unseal(grpc::ServerContext* ctx, const pb::VaultUnsealRequest* req,
                      pb::VaultSealStatus* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/Unseal", req, rep, [&](Store& s) {
      // A mismatched key is audited as a failure and refused with PERMISSION_DENIED. The seal
      // state is left unchanged.
      if (!s.UnsealKey.empty() && req->key() != s.UnsealKey) {
        audit(s, "unseal", "", false, "invalid unseal key");
        return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "invalid unseal key");
      }
      // Unsealing a vault that is already unsealed also succeeds and is audited again.
      s.VaultSealed = false;
      audit(s, "unseal", "", true);
      fill(s, rep);
      return grpc::Status::OK;
    });
  }

  grpc::Status ReadSecret(grpc::ServerContext* ctx, const pb::VaultSecretRequest* req,
                          pb::VaultSecretResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/ReadSecret", req, rep, [&](Store& s) {
      // The sealed check comes before the lookup and the audit call, so reads refused while sealed
      // leave no audit entry.
      if (s.VaultSealed) return sealedError();
      auto it = s.Secrets.find(req->path());
      // The audit call comes before the NOT_FOUND return, so misses are logged with success set to
      // false.
      audit(s, "read", req->path(), it != s.Secrets.end());
      if (it == s.Secrets.end()) return NotFound("secret " + req->path());
      rep->set_path(req->path());
      rep->mutable_data()->insert(it->second.begin(), it->second.end());
      // The version is always reported as 1; writes keep no version history.
      rep->set_version(1);
      return grpc::Status::OK;
    });
  }

  grpc::Status WriteSecret(grpc::ServerContext* ctx, const pb::VaultWriteRequest* req,
                           pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/WriteSecret", req, rep, [&](Store& s) {
      if (s.VaultSealed) return sealedError();
      if (req->path().empty()) return Invalid("path is required");
      // A write replaces the whole map at the path rather than merging. Writing {b} over {a}
      // leaves only b.
      s.Secrets[req->path()] = {req->data().begin(), req->data().end()};
      audit(s, "write", req->path(), true);
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteSecret(grpc::ServerContext* ctx, const pb::VaultSecretRequest* req,
                            pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/DeleteSecret", req, rep, [&](Store& s) {
      if (s.VaultSealed) return sealedError();
      // The result of erase decides whether the secret was found. A miss is still audited, then
      // returns NOT_FOUND.
      const bool found = s.Secrets.erase(req->path()) > 0;
      audit(s, "delete", req->path(), found);
      return found ? grpc::Status::OK : NotFound("secret " + req->path());
    });
  }

  grpc::Status ListSecrets(grpc::ServerContext* ctx, const pb::VaultListRequest* req,
                           pb::VaultListResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/ListSecrets", req, rep, [&](Store& s) {
      if (s.VaultSealed) return sealedError();
      for (const auto& [path, data] : s.Secrets)
        if (path.rfind(req->prefix(), 0) == 0) rep->add_keys(path);
      return grpc::Status::OK;
    });
  }

  grpc::Status CreateToken(grpc::ServerContext* ctx, const pb::VaultCreateTokenRequest* req,
                           pb::VaultTokenResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/CreateToken", req, rep, [&](Store& s) {
      if (s.VaultSealed) return sealedError();
      // The token is built and returned only. Apart from the audit entry below, nothing about it
      // is kept in the Store.
      rep->set_id("hvs." + s.NewID("token"));
      rep->set_display_name(req->display_name());
      *rep->mutable_policies() = req->policies();
      rep->set_project_id(req->project_id());
      SetTime(rep->mutable_created_at(), NowSeconds());
      audit(s, "create_token", "auth/token", true);
      return grpc::Status::OK;
    });
  }

  grpc::Status ListAuditLog(grpc::ServerContext* ctx, const pb::VaultAuditRequest* req,
                            pb::VaultAuditResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.VaultService/ListAuditLog", req, rep, [&](Store& s) {
      for (const auto& e : s.VaultAudit) {
        // A positive limit counts entries already added, and the path filter is an exact match. An
        // empty path matches every entry, including seal entries whose path is empty.
        if (req->limit() > 0 && rep->entries_size() >= req->limit()) break;
        if (req->path().empty() || e.path() == req->path()) *rep->add_entries() = e;
      }
      return grpc::Status::OK;
    });
  }

 private:
  // fill copies the three seal-state fields, so every seal-related reply has the same shape.
  static void fill(const Store& s, pb::VaultSealStatus* rep) {
    rep->set_sealed(s.VaultSealed);
    rep->set_initialized(s.VaultInitialized);
    rep->set_version(s.VaultVersion);
  }

  Core& core;
};

class Agents final : public pb::AgentService::Service {
 public:
  explicit Agents(Core& c) : core(c) {}

  grpc::Status CreateAgent(grpc::ServerContext* ctx, const pb::CreateAgentRequest* req,
                           pb::Agent* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/CreateAgent", req, rep, [&](Store& s) {
      if (req->name().empty()) return Invalid("agent name is required");
      pb::Agent a;
      a.set_id(s.NewID("agent"));
      a.set_name(req->name());
      a.set_type(req->type());
      // Agents always start "offline". Capabilities are copied from the request as they are.
      a.set_status("offline");
      a.set_owner_id(core.Caller(ctx));
      a.set_team_id(req->team_id());
      *a.mutable_capabilities() = req->capabilities();
      SetTime(a.mutable_created_at(), NowSeconds());
      s.Agents.push_back(a);
      *rep = a;
      return grpc::Status::OK;
    });
  }

  grpc::Status ListAgents(grpc::ServerContext* ctx, const pb::ListAgentsRequest* req,
                          pb::AgentList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/ListAgents", req, rep, [&](Store& s) {
      // An empty team_id returns every agent; otherwise the team must match exactly.
      for (const auto& a : s.Agents)
        if (req->team_id().empty() || a.team_id() == req->team_id()) *rep->add_agents() = a;
      return grpc::Status::OK;
    });
  }

  grpc::Status DeleteAgent(grpc::ServerContext* ctx, const pb::AgentRequest* req,
                           pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/DeleteAgent", req, rep, [&](Store& s) {
      // Removing an agent leaves its entries in AgentKeys in place.
      return EraseByID(s.Agents, req->id()) ? grpc::Status::OK : NotFound("agent");
    });
  }

  grpc::Status CreateAgentToken(grpc::ServerContext* ctx, const pb::CreateAgentTokenRequest* req,
                                pb::CreateAgentTokenResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/CreateAgentToken", req, rep, [&](Store& s) {
      if (req->agent_name().empty()) return Invalid("agent name is required");
      // A token is issued even when no agent has that name. expires_at is just "in " followed by
      // the ttl text, so ttl "24h" gives "in 24h".
      rep->set_token("zat_" + s.NewID(req->agent_name()));
      rep->set_expires_at("in " + req->ttl());
      // A token of a known agent is one more key of it.
      for (const auto& a : s.Agents) {
        // Only the first agent with a matching name gets a key. Its fingerprint is built from the
        // key id, not from the token.
        if (a.name() != req->agent_name()) continue;
        pb::AgentKeyInfo k;
        k.set_id(s.NewID("ak"));
        k.set_agent_id(a.id());
        k.set_agent_name(a.name());
        k.set_fingerprint("SHA256:" + k.id());
        k.set_status("active");
        s.AgentKeys.push_back(k);
        break;
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status ListAgentKeys(grpc::ServerContext* ctx, const pb::Empty* req,
                             pb::AgentKeyList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/ListAgentKeys", req, rep, [&](Store& s) {
      for (const auto& k : s.AgentKeys) *rep->add_keys() = k;
      return grpc::Status::OK;
    });
  }

  grpc::Status RevokeAgentKey(grpc::ServerContext* ctx, const pb::AgentRequest* req,
                              pb::Empty* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AgentService/RevokeAgentKey", req, rep, [&](Store& s) {
      // Named by the key or, as the client does, by its agent: every key of it.
      bool found = false;
      // Every key whose id or agent_id matches is revoked, so naming an agent with three keys
      // revokes all three. Keys that were already revoked still count as found.
      for (auto& k : s.AgentKeys)
        if (k.id() == req->id() || k.agent_id() == req->id()) {
          k.set_status("revoked");
          found = true;
        }
      return found ? grpc::Status::OK : NotFound("agent key");
    });
  }

 private:
  Core& core;
};

class Messages final : public pb::MessageService::Service {
 public:
  explicit Messages(Core& c) : core(c) {}

  grpc::Status SendMessage(grpc::ServerContext* ctx, const pb::SendMessageRequest* req,
                           pb::Message* rep) override {
    return Unary(core, ctx, "/zelmora.v1.MessageService/SendMessage", req, rep, [&](Store& s) {
      if (req->content().empty()) return Invalid("content is required");
      pb::Channel* ch = nullptr;
      // Without a break, the last channel whose id or name matches is used.
      for (auto& c : s.Channels)
        if (c.id() == req->channel() || c.name() == req->channel()) ch = &c;
      if (!ch) return NotFound("channel " + req->channel());
      pb::Message m;
      m.set_id(s.NewID("msg"));
      m.set_channel(ch->id());
      m.set_sender_id(core.Caller(ctx));
      // The sender is always named "you" with type "user", whatever core.Caller returns.
      m.set_sender_name("you");
      m.set_sender_type("user");
      m.set_content(req->content());
      SetTime(m.mutable_created_at(), NowSeconds());
      // The channel's counter goes up by one per message, so ListChannels shows the new count.
      ch->set_message_count(ch->message_count() + 1);
      s.Messages.push_back(m);
      *rep = m;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetHistory(grpc::ServerContext* ctx, const pb::GetHistoryRequest* req,
                          pb::MessageList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.MessageService/GetHistory", req, rep, [&](Store& s) {
      // The channel by its identifier or, as the client asks, by its name.
      std::string id = req->channel();
      for (const auto& c : s.Channels)
        if (c.name() == req->channel()) id = c.id();
      std::vector<const pb::Message*> in;
      for (const auto& m : s.Messages)
        if (m.channel() == id) in.push_back(&m);
      // When a positive limit is exceeded, only the last limit messages in Store order are kept.
      // With 10 messages and limit 3, from is 7, the 8th to 10th are returned and has_more is
      // true. Otherwise every message is returned and has_more stays unset. An unknown channel
      // gives an empty list.
      size_t from = 0;
      if (req->limit() > 0 && in.size() > static_cast<size_t>(req->limit())) {
        from = in.size() - static_cast<size_t>(req->limit());
        rep->set_has_more(true);
      }
      for (size_t i = from; i < in.size(); ++i) *rep->add_messages() = *in[i];
      return grpc::Status::OK;
    });
  }

  grpc::Status ListChannels(grpc::ServerContext* ctx, const pb::ListChannelsRequest* req,
                            pb::ChannelList* rep) override {
    return Unary(core, ctx, "/zelmora.v1.MessageService/ListChannels", req, rep, [&](Store& s) {
      // An empty type returns every channel; otherwise the type must match exactly.
      for (const auto& c : s.Channels)
        if (req->type().empty() || c.type() == req->type()) *rep->add_channels() = c;
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class AI final : public pb::AIService::Service {
 public:
  explicit AI(Core& c) : core(c) {}

  grpc::Status Chat(grpc::ServerContext* ctx, const pb::AIChatRequest* req,
                    pb::AIChatResponse* rep) override {
    return Unary(core, ctx, "/zelmora.v1.AIService/Chat", req, rep, [&](Store&) {
      // Chat never touches the Store and only echoes the input. "hi" with 2 history entries gives
      // "You asked: hi (2 earlier messages)", with a fixed model name and 42 tokens.
      rep->set_message("You asked: " + req->message() + " (" + std::to_string(req->history_size()) +
                       " earlier messages)");
      rep->set_model("test-model");
      rep->set_tokens(42);
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

class Cluster final : public pb::ClusterService::Service {
 public:
  explicit Cluster(Core& c) : core(c) {}

  grpc::Status GetClusterGraph(grpc::ServerContext* ctx, const pb::Empty* req,
                               pb::ClusterGraph* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ClusterService/GetClusterGraph", req, rep, [&](Store& s) {
      *rep = s.Cluster;
      return grpc::Status::OK;
    });
  }

  grpc::Status GetHealthMatrix(grpc::ServerContext* ctx, const pb::GetHealthMatrixRequest* req,
                               pb::HealthMatrix* rep) override {
    return Unary(core, ctx, "/zelmora.v1.ClusterService/GetHealthMatrix", req, rep, [&](Store& s) {
      // Health matrices are keyed by node id; an unknown node returns NOT_FOUND naming that node.
      auto it = s.Health.find(req->node_id());
      if (it == s.Health.end()) return NotFound("node " + req->node_id());
      *rep = it->second;
      return grpc::Status::OK;
    });
  }

 private:
  Core& core;
};

}  // namespace

// Each factory returns a service bound to the given Core.
std::unique_ptr<grpc::Service> NewVaultService(Core& core) {
  return std::make_unique<Vault>(core);
}
std::unique_ptr<grpc::Service> NewAgentService(Core& core) {
  return std::make_unique<Agents>(core);
}
std::unique_ptr<grpc::Service> NewMessageService(Core& core) {
  return std::make_unique<Messages>(core);
}
std::unique_ptr<grpc::Service> NewAIService(Core& core) {
  return std::make_unique<AI>(core);
}
std::unique_ptr<grpc::Service> NewClusterService(Core& core) {
  return std::make_unique<Cluster>(core);
}

}  // namespace zelmora::testserver
