#pragma once
// The fixture of the sign-in, onboarding, dashboard and cluster screens' tests.
#include "tests/page/home_client.h"
#include "tests/page/page_fixture.h"

namespace zelmora::ui::testing {

using HomeTest = PageTest<HomeClient>;

}  // namespace zelmora::ui::testing
