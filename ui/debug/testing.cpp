#include "ui/debug/testing.h"

namespace zelmora::ui::debug {

void ResetForTest() {
  ResetCommandsForTest();
  ResetStoreForTest();
}

}  // namespace zelmora::ui::debug
