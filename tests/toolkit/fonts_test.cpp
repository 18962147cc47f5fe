// Text in scripts the baked glyph ranges leave out: drawn from a system font
// after one rebuild of the atlas. The system here is a fontconfig setup of
// the test's own with one Thai font in it.
#include "ui/toolkit/fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ui/toolkit/widgets.h"
#include "ui/toolkit/window.h"

namespace zelmora::ui::toolkit {
namespace {

constexpr const char* thaiFont = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
constexpr const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SystemFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = ::testing::TempDir() + "fonts-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir.data()));
    ASSERT_EQ(symlink(thaiFont, (dir + "/thai.ttf").c_str()), 0);
    std::ofstream(dir + "/fonts.conf")
        << "<?xml version=\"1.0\"?><fontconfig><dir>" << dir << "</dir><cachedir>" << dir
        << "/cache</cachedir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
    ASSERT_TRUE(FcInitReinitialize());
  }

  // One frame that draws the texts in the body style.
  void frame(std::initializer_list<std::string_view> texts) {
    hl.BeginFrame();
    for (auto t : texts) Label(t, TextStyle{});
    hl.EndFrame();
  }
  ImFont* body() { return FontOf(TextStyle{}); }
  bool has(ImWchar c) {
    const ImFontGlyph* g = body()->FindGlyphNoFallback(c);
    return g && g != body()->FallbackGlyph;
  }

  static std::string dir;
  Headless hl;
};
std::string SystemFontsTest::dir;

TEST_F(SystemFontsTest, AScriptOutsideTheRangesIsDrawnAfterOneRebuild) {
  ASSERT_EQ(access(thaiFont, R_OK), 0) << "fonts-noto-core provides the fixture";
  ASSERT_FALSE(has(0x0E20));  // ภ
  const float before = MeasureText("\xE0\xB8\xA0", TextStyle{}).x;
  // Several strings of one frame ask for one rebuild together.
  frame({"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2",  // ภาษา
         "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"});            // ไทย
  EXPECT_TRUE(ExtendFonts(ImGui::GetIO()));
  for (ImWchar c : {0x0E20, 0x0E32, 0x0E29, 0x0E44, 0x0E17, 0x0E22}) EXPECT_TRUE(has(c)) << c;
  EXPECT_NE(MeasureText("\xE0\xB8\xA0", TextStyle{}).x, before);
  // Drawing them again asks for nothing more.
  frame({"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2"});
  EXPECT_FALSE(ExtendFonts(ImGui::GetIO()));
  // The texture survives the rebuild: the frame draws with it.
  hl.BeginFrame();
  Label("\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", TextStyle{});
  hl.EndFrame();
  const ImDrawData* d = ImGui::GetDrawData();
  ASSERT_GT(d->CmdListsCount, 0);
  EXPECT_EQ(d->CmdLists[0]->CmdBuffer[0].TextureId, ImGui::GetIO().Fonts->TexID);
}

TEST_F(SystemFontsTest, CharactersNoFontHasAreAskedForOnce) {
  // Tibetan: the fixture's one font lacks it.
  frame({"\xE0\xBC\x80"});
  EXPECT_FALSE(ExtendFonts(ImGui::GetIO()));
  EXPECT_FALSE(has(0x0F00));
  frame({"\xE0\xBC\x80"});
  EXPECT_FALSE(ExtendFonts(ImGui::GetIO()));
}

TEST_F(SystemFontsTest, CharactersBeyondTheFirstPlaneDrawAsOneReplacementEach) {
  const TextStyle s;
  const float replacement = MeasureText("\xEF\xBF\xBD", s).x;
  ASSERT_GT(replacement, 0);
  // An emoji alone, and a character of the second plane before another.
  const struct {
    const char* text;
    int glyphs;
  } cases[] = {{"\xF0\x9F\x98\x80", 1}, {"\xF0\xA0\x80\x80\xF0\x9F\x98\x80", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(MeasureText(c.text, s).x, replacement * static_cast<float>(c.glyphs));
    frame({c.text});
    EXPECT_FALSE(ExtendFonts(ImGui::GetIO()));
  }
}

// Invalid bytes in a server's text draw as U+FFFD, which a system face has
// too: it must not send the window into a rebuild of the atlas every frame.
TEST(ReplacementCharacter, IsNeverAskedOfTheSystemFonts) {
  ASSERT_EQ(access(dejaVu, R_OK), 0) << "fonts-dejavu-core provides the fixture";
  const std::string dir = ::testing::TempDir() + "fonts-fffd-XXXXXX";
  std::string d = dir;
  ASSERT_TRUE(mkdtemp(d.data()));
  ASSERT_EQ(symlink(dejaVu, (d + "/dejavu.ttf").c_str()), 0);
  std::ofstream(d + "/fonts.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << d
                                   << "</dir><cachedir>" << d << "/cache</cachedir></fontconfig>\n";
  setenv("FONTCONFIG_FILE", (d + "/fonts.conf").c_str(), 1);
  ASSERT_TRUE(FcInitReinitialize());
  Headless hl;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    hl.BeginFrame();
    Label("bad \xEF\xBF\xBD bytes", TextStyle{});
    hl.EndFrame();
    EXPECT_FALSE(ExtendFonts(ImGui::GetIO()));
    // As the window does once it has uploaded a new atlas.
    CompactGlyphTables(ImGui::GetIO().Fonts);
  }
}

}  // namespace
}  // namespace zelmora::ui::toolkit
