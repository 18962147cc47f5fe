#pragma once
// The fixture of the repository and CI/CD screens' tests.
#include "tests/page/page_fixture.h"
#include "tests/page/scm_client.h"

namespace zelmora::ui::testing {

using ScmTest = PageTest<ScmClient>;

}  // namespace zelmora::ui::testing
