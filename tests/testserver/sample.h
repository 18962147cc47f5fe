#pragma once
// A small, plausible platform for trying the client by hand and for the
// end-to-end tests: user admin/admin, repositories with files and history,
// pipelines with jobs and logs, projects with tasks, runners, a vault.
#include "tests/testserver/store.h"

namespace zelmora::testserver {

// With orgs false the user belongs to no organisation, so the client shows its
// first-run wizard.
void SeedSample(Store& s, bool orgs);

}  // namespace zelmora::testserver
