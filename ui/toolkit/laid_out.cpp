/*
 * Holds the record of a frame's editors and clickables in file-level vectors, which are filled
 * only while recording is on. BeginLayoutRecord empties them at the start of each frame. A click
 * area's name is built up in three steps: BeginClickName pushes an empty name, NoteShownText
 * appends each drawn text to every name still open, and EndClickName pops the innermost one.
 */
#include "ui/toolkit/laid_out.h"

#include "ui/util/text.h"

namespace zelmora::ui::toolkit {
namespace {

// Laid out and read by the UI thread only.
bool recording = false;
std::vector<LaidEditor> editors;
std::vector<LaidClickable> clickables;
// The names of the click areas being laid out, innermost last.
std::vector<std::string> naming;

}  // namespace

void RecordLayout(bool on) {
  recording = on;
  // Stopping empties the vectors, so a later read does not see a stale frame.
  if (!on) BeginLayoutRecord();
}

bool RecordingLayout() {
  return recording;
}

const std::vector<LaidEditor>& EditorsLaidOut() {
  return editors;
}

const std::vector<LaidClickable>& ClickablesLaidOut() {
  return clickables;
}

void BeginLayoutRecord() {
  editors.clear();
  clickables.clear();
  naming.clear();
}

void NoteEditor(LaidEditor e) {
  if (recording) editors.push_back(std::move(e));
}

void NoteClickable(std::string_view name, const Rect& box, bool inert) {
  if (recording) clickables.push_back({util::CutUTF8(name, ClickableNameBytes), box, inert});
}

void BeginClickName() {
  if (recording) naming.emplace_back();
}

std::string EndClickName() {
  // Without a matching BeginClickName, or while not recording, it returns an empty name.
  if (!recording || naming.empty()) return {};
  std::string name = std::move(naming.back());
  naming.pop_back();
  return name;
}

void NoteShownText(std::string_view text) {
  if (!recording || text.empty()) return;
  for (std::string& name : naming) {
    // Every open name gets the text, and a full one is skipped. A name of 78 bytes gets a space,
    // making 79, and then at most 1 more byte.
    if (name.size() >= ClickableNameBytes) continue;
    if (!name.empty()) name += ' ';
    name += util::CutUTF8(text, ClickableNameBytes - name.size());
  }
}

}  // namespace zelmora::ui::toolkit
