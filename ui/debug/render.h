#pragma once
// The JSON and text forms the debug server answers with.
#include <string>
#include <vector>

#include "ui/debug/records.h"

namespace zelmora::ui::debug {

// Compact JSON followed by a line end; members in field order, empty optional
// members left out, map keys in byte order, <, > and & as \u escapes.
std::string StateJSON(const State& state);
std::string EventsJSON(const std::vector<Event>& events);
std::string TreeJSON(const std::vector<TreeNode>& nodes);

// One line per node, two blanks of indent per level of depth.
std::string RenderTree(const std::vector<TreeNode>& nodes, int depth);

// The tree as text, or "(empty tree)" when it has no node.
std::string TreeText(const std::vector<TreeNode>& nodes);

// "%s  %-12s %-16s %s" and a line end.
std::string EventLine(const Event& event);

// The last n events as event lines, oldest first.
std::string EventLines(const std::vector<Event>& events, size_t n);

// The text dump: state, tree and the last 20 events, each fetched from the
// stores when the dump reaches it.
std::string TextDump();
// The same with the detail form's state and tree.
std::string TextDump(const Detail& detail);

}  // namespace zelmora::ui::debug
