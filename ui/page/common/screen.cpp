/*
 * Builds a node of the published debug tree from a type, name and properties, its last member left
 * empty.
 */
#include "ui/page/common/screen.h"

namespace zelmora::ui::page {

debug::TreeNode DebugNode(std::string type, std::string name,
                          std::map<std::string, std::string> props) {
  return debug::TreeNode{std::move(type), std::move(name), std::move(props), {}};
}

}  // namespace zelmora::ui::page
