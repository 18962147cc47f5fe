#pragma once
// The toolkit layer over ImGui that every screen draws with.
#include "ui/toolkit/background.h"
#include "ui/toolkit/chip_row.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/context.h"
#include "ui/toolkit/edit_state.h"
#include "ui/toolkit/laid_out.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/press_guard.h"
#include "ui/toolkit/units.h"
#include "ui/toolkit/wheel_scroll.h"
#include "ui/toolkit/widgets.h"
