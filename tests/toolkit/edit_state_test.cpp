#include "ui/toolkit/edit_state.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ui/toolkit/embedded_fonts.h"
#include "ui/toolkit/laid_out.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

const std::string secret = "UNSEAL-K3Y-77";

// Whether the bytes hold the text as UTF-8 or as ImGui's 16-bit characters.
bool holds(const void* p, size_t n, const std::string& text) {
  const auto* b = static_cast<const char*>(p);
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  const std::string all(b, n);
  return all.find(text) != std::string::npos || all.find(wide) != std::string::npos;
}

// ImGui's allocations from now on, looked at when they are freed.
struct Watch {
  static inline std::map<void*, size_t> blocks;
  static inline int freedWithSecret = 0;
  static void* alloc(size_t n, void*) {
    void* p = std::malloc(n);
    blocks[p] = n;
    return p;
  }
  static void release(void* p, void*) {
    if (auto it = blocks.find(p); it != blocks.end()) {
      if (holds(p, it->second, secret)) ++freedWithSecret;
      blocks.erase(it);
      std::free(p);
    } else if (p && !IsEmbedded(p)) {
      std::free(p);  // made before the watch began
    }
  }
};

class EditState : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordLayout(true);
    ImGui::SetAllocatorFunctions(Watch::alloc, Watch::release);
    Watch::freedWithSecret = 0;
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Backspace] = 8;
    frame();
    // A click gives the field the focus; then the key is typed and its last
    // two characters deleted, so the undo records hold them.
    click(20, 8);
    ASSERT_TRUE(field.Focused());
    io.AddInputCharactersUTF8((secret + "xy").c_str());
    frame();
    for (int i = 0; i < 2; ++i) {
      io.KeysDown[8] = true;
      frame();
      io.KeysDown[8] = false;
      frame();
    }
    ASSERT_EQ(field.Text, secret);
  }
  void TearDown() override { RecordLayout(false); }

  void frame() {
    hl.BeginFrame();
    field.Layout(EditorStyle{}, "key", 300);
    other.Mask = true;
    other.Layout(EditorStyle{}, "key", 300);
    hl.EndFrame();
  }
  void click(float x, float y) {
    hl.MoveMouse(x, y);
    hl.MouseButton(true);
    frame();
    hl.MouseButton(false);
    frame();
  }
  ImGuiInputTextState& state() { return GImGui->InputTextState; }

  Headless hl{400, 200};
  Editor field, other;
};

TEST_F(EditState, ImGuisCopyOfTheLastTextIsOverwrittenAndTheFocusDropped) {
  // Left, the field's text still sits in ImGui's buffers and undo records.
  click(20, 150);
  ASSERT_FALSE(field.Focused());
  ASSERT_TRUE(holds(state().TextW.Data, state().TextW.size_in_bytes(), secret));
  ASSERT_TRUE(holds(&state().Stb, sizeof(state().Stb), "yx"));  // deleted last first

  ForgetEditedText();
  EXPECT_EQ(Watch::freedWithSecret, 0);
  EXPECT_EQ(state().TextW.Data, nullptr);
  EXPECT_EQ(state().TextA.Data, nullptr);
  EXPECT_EQ(state().InitialTextA.Data, nullptr);
  EXPECT_EQ(state().ID, 0u);
  EXPECT_FALSE(holds(&state().Stb, sizeof(state().Stb), "yx"));
}

TEST_F(EditState, AFocusedFieldLosesTheFocusAndStartsOverFromItsOwnText) {
  ForgetEditedText();
  EXPECT_EQ(Watch::freedWithSecret, 0);
  EXPECT_EQ(GImGui->ActiveId, 0u);
  field.Forget();
  frame();
  EXPECT_FALSE(field.Focused());
  EXPECT_EQ(field.Text, "");
  // Typing goes nowhere until a field is clicked again, which then holds only
  // the new text.
  ImGui::GetIO().AddInputCharactersUTF8("z");
  frame();
  EXPECT_EQ(field.Text, "");
  click(20, 8);
  ImGui::GetIO().AddInputCharactersUTF8("n");
  frame();
  EXPECT_EQ(field.Text, "n");
}

TEST_F(EditState, TheRecordNamesEachFieldAndHidesWhatIsNobodysBusiness) {
  field.Secret = true;
  frame();
  other.Text = "pw";
  field.Secret = false;
  frame();
  const auto& laid = EditorsLaidOut();
  ASSERT_EQ(laid.size(), 2u);
  EXPECT_EQ(laid[0].Hint, "key");
  EXPECT_EQ(laid[0].Text, secret);
  EXPECT_FALSE(laid[0].Hidden);
  EXPECT_TRUE(laid[0].Focused);
  EXPECT_FALSE(laid[1].Focused);
  EXPECT_GT(laid[0].Box.W(), 0);
  EXPECT_EQ(laid[1].Text, "");
  EXPECT_TRUE(laid[1].Hidden);
  EXPECT_EQ(laid[1].Len, 2u);
  for (bool masked : {false, true}) {
    field.Secret = !masked;
    field.Mask = masked;
    frame();
    EXPECT_EQ(EditorsLaidOut()[0].Text, "");
    EXPECT_EQ(EditorsLaidOut()[0].Len, secret.size());
  }
  RecordLayout(false);
  frame();
  EXPECT_TRUE(EditorsLaidOut().empty());
}

}  // namespace
}  // namespace zelmora::ui::toolkit
