/*
 * Fakes the client behind the AI, knowledge base, problems and docs pages. Each override hands its
 * operation name, its arguments and a result built from the public fields to the base class's
 * answer. A test fills the fields before a call and reads Histories after it. AIChat is the only
 * method that also records state. GetTree builds its own NotFound failure for an unknown path.
 */
#pragma once
// A stand-in client for the AI, knowledge base, problems and documentation
// screens: answers from its fields.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/page/common/stand_in_client.h"

namespace zelmora::ui::testing {

class WorkClient : public StandInClient {
 public:
  // Prefix of every AIChat reply: with "42", the question "status" is answered "42: status".
  std::string Answer = "42";
  // Each entry is the history exactly as the page passed it.
  std::vector<std::vector<api::ChatMessage>> Histories;  // of each AIChat call
  std::vector<api::Note> Notes;
  std::vector<api::Problem> Problems;
  std::vector<api::DocEntry> Docs;
  std::map<std::string, std::string> DocText;                // embedded docs by name
  std::map<std::string, std::vector<api::TreeEntry>> Trees;  // by path
  // When set, answers every GetTree instead of Trees.
  std::function<std::vector<api::TreeEntry>(const std::string&)> TreeOf;
  std::map<std::string, std::string> Files;  // by path

  util::Result<std::string> AIChat(const std::string& m,
                                   const std::vector<api::ChatMessage>& h) override {
    {
      std::lock_guard l(mu);
      // Recorded under mu before answer runs, so a held or failing call still leaves its history
      // behind.
      Histories.push_back(h);
    }
    return answer("AIChat", {m}, Answer + ": " + m);
  }
  util::Result<std::vector<api::Note>> ListNotes() override {
    return answer("ListNotes", {}, Notes);
  }
  util::Result<std::vector<api::Problem>> ListProblems() override {
    return answer("ListProblems", {}, Problems);
  }
  util::Result<std::vector<api::DocEntry>> ListEmbeddedDocs() override {
    return answer("ListEmbeddedDocs", {}, Docs);
  }
  util::Result<std::string> GetEmbeddedDoc(const std::string& name) override {
    return answer("GetEmbeddedDoc", {name}, get(DocText, name));
  }
  util::Result<std::vector<api::TreeEntry>> GetTree(const std::string& repo, const std::string& ref,
                                                    const std::string& path) override {
    if (TreeOf) return answer("GetTree", {repo, ref, path}, TreeOf(path));
    auto it = Trees.find(path);
    // An unknown path fails with code NotFound and a server-style message ending in the path.
    if (it == Trees.end())
      return answer(
          "GetTree", {repo, ref, path},
          util::Result<std::vector<api::TreeEntry>>::Failure(util::Error(
              "rpc error: code = NotFound desc = path " + path, util::ErrorCode::NotFound)));
    return answer("GetTree", {repo, ref, path}, it->second);
  }
  util::Result<api::FileContent> GetFileContent(const std::string& repo, const std::string& ref,
                                                const std::string& path) override {
    return answer("GetFileContent", {repo, ref, path}, api::FileContent{get(Files, path), false});
  }
};

}  // namespace zelmora::ui::testing
