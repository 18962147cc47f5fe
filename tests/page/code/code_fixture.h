#pragma once
// The fixture of the repository and CI/CD screens' tests.
#include "tests/page/code/code_client.h"
#include "tests/page/common/page_fixture.h"

namespace zelmora::ui::testing {

using ScmTest = PageTest<ScmClient>;

}  // namespace zelmora::ui::testing
