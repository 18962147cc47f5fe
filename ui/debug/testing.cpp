/*
 * Puts the command queue, the store and the detail state back to their start.
 */
#include "ui/debug/testing.h"

namespace zelmora::ui::debug {

void ResetForTest() {
  ResetCommandsForTest();
  ResetStoreForTest();
  ResetDetailForTest();
}

}  // namespace zelmora::ui::debug
