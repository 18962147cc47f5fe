/*
 * Probes how the client handles replies that carry an unknown length-delimited field containing
 * byte 0xff, in a scripted job-log stream and in a repo list. It asserts nothing and only prints
 * the chunks, the errors and the elapsed milliseconds to stderr.
 */
#include "tests/api/fixture.h"
namespace zelmora::apitest {
TEST_F(ClientTest, Probe) {
  auto c = std::make_shared<pb::LogChunk>();
  c->set_content("ok");
  c->GetReflection()->MutableUnknownFields(c.get())->AddLengthDelimited(3, "bad \xff");
  ts::Behavior b; b.Stream = {c}; 
  srv->Script(Path("CICDService", "StreamJobLogs"), b);
  auto t0 = std::chrono::steady_clock::now();
  auto err = client->StreamJobLogs("p","j",[](const std::string& s){ std::cerr << "chunk " << s << "\n"; });
  std::cerr << err << " " << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()-t0).count() << "\n";
  pb::RepoList l; l.add_repos()->GetReflection()->MutableUnknownFields(l.mutable_repos(0))->AddLengthDelimited(2, "bad \xff");
  srv->Script(Path("GitService", "ListRepos"), ts::Behavior::With(l));
  std::cerr << client->ListRepos().Err << "\n";
}
}
