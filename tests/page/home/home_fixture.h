#pragma once
// The fixture of the sign-in, onboarding, dashboard and cluster screens' tests.
#include "tests/page/common/page_fixture.h"
#include "tests/page/home/home_client.h"

namespace zelmora::ui::testing {

using HomeTest = PageTest<HomeClient>;

}  // namespace zelmora::ui::testing
