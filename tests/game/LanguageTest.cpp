/*
 * Checks how wording, font, size and material reach the text meshes, and how a shadow copies its
 * parent. Two language values matter: the one in GameSetting::InfoChange, which the language name
 * follows at once, and FontControl::_LanguageType, which a starting scene goes by.
 * GameSetting::Apply() carries a choice over to texts already on screen. The tests run a frame
 * after each change before they read the meshes.
 */
#include "GameFixture.h"

#include "platform/Rendering.h"
#include "settings/FontControl.h"
#include "settings/GameSetting.h"
#include "settings/Language.h"

namespace sg::test {
namespace {

class Wording : public GameTest {
  protected:
    // The result is dereferenced unchecked by the tests, so the name must belong to an entity with
    // a TextMesh.
    static TextMesh* text(const char* n) { return Scene::current().find(n, true).get<TextMesh>(); }
    void scene() {
        // Title takes its font from the language while Kept holds on to its own, so each test can
        // compare the two. In this raw string the double backslash is JSON's escape for a single
        // one, which the layout turns into a line break.
        load("L", R"({"entities":[
            {"name":"Fonts","components":[{"type":"FontControl","_Font_EN":"en","_Font_CN":"cn"}]},
            {"name":"Title","components":[{"type":"TextMesh","text":"x","fontSize":15},
                {"type":"Language","EN":"Start","CN":"开始\\游戏"}]},
            {"name":"Kept","components":[{"type":"TextMesh","text":"x","fontSize":15,"font":"own"},
                {"type":"Language","EN":"Go","CN":"走","DontChangeFont":true}]},
            {"name":"Name","components":[{"type":"TextMesh"},{"type":"LanguageText"}]}]})");
        // One frame lets the components start and fill their texts, so tests can read them as soon
        // as scene() returns.
        frames(1);
    }
};

// Each backslash closes a segment and the end of the text closes the last one. Two in a row leave
// an empty segment between them, so A, nothing and B make three segments and three line breaks.
TEST(WordingLayout, EverySegmentEndsWithALineBreak) {
    struct Case {
        const char* in;
        const char* out;
        size_t segments;
    } cases[] = {{"A\\B", "A\nB\n", 2}, {"AB", "AB\n", 1}, {"A\\\\B", "A\n\nB\n", 3}};
    for (const Case& c : cases) {
        std::vector<std::string> segs;
        EXPECT_EQ(Language::layout(c.in, &segs), c.out) << c.in;
        EXPECT_EQ(segs.size(), c.segments) << c.in;
    }
}

TEST_F(Wording, ChineseByDefaultInTheChineseFontAndEnglishOnceChosen) {
    scene();
    EXPECT_EQ(text("Title")->text, "开始\n游戏\n");
    EXPECT_EQ(text("Title")->font, "cn");
    EXPECT_TRUE(text("Title")->bold);
    EXPECT_EQ(text("Title")->fontSize, 22); // 15 x 1.5, truncated
    EXPECT_EQ(text("Kept")->text, "走\n");
    EXPECT_EQ(text("Kept")->font, "own");
    EXPECT_EQ(text("Kept")->fontSize, 15);
    // Only the pending choice changes here, without Apply(), and the language name still follows
    // within a frame.
    GameSetting::InfoChange->_LanguageType = LanguageType::CN;
    frames(1);
    EXPECT_EQ(text("Name")->text, "简体中文");
    GameSetting::InfoChange->_LanguageType = LanguageType::EN;
    frames(1);
    EXPECT_EQ(text("Name")->text, "English");
    // A scene started after the choice shows the English wording in the English font.
    FontControl::_LanguageType = LanguageType::EN;
    // Loads the scene afresh, so its texts start under the language set just above.
    scene();
    EXPECT_EQ(text("Title")->text, "Start\n");
    EXPECT_EQ(text("Title")->font, "en");
    EXPECT_FALSE(text("Title")->bold);
}

// Applying a language switches the texts already shown, in both directions, and the language
// name the panel shows; the authored size is the base each time, never grown twice.
TEST_F(Wording, ApplyingALanguageSwitchesTheTextsAlreadyShown) {
    scene();
    GameSetting::InfoChange->_LanguageType = LanguageType::EN;
    GameSetting::Apply();
    frames(1);
    EXPECT_EQ(text("Title")->text, "Start\n");
    EXPECT_EQ(text("Title")->font, "en");
    EXPECT_FALSE(text("Title")->bold);
    EXPECT_EQ(text("Kept")->text, "Go\n");
    EXPECT_EQ(text("Kept")->font, "own");
    EXPECT_EQ(text("Name")->text, "English");
    GameSetting::InfoChange->_LanguageType = LanguageType::CN;
    GameSetting::Apply();
    frames(1);
    EXPECT_EQ(text("Title")->text, "开始\n游戏\n");
    EXPECT_EQ(text("Title")->font, "cn");
    // 15 x 1.5 gives 22 again after the trip through English; growing the shown 22 would have
    // given 33.
    EXPECT_EQ(text("Title")->fontSize, 22);
    EXPECT_EQ(text("Kept")->fontSize, 15);
}

// A text draws with its font's material once its language fills it, unless it keeps its own
// font; a shadow takes its parent's.
TEST_F(Wording, TheMaterialComesFromTheFontOrTheParent) {
    scene();
    EXPECT_EQ(text("Title")->material, "cn");
    EXPECT_EQ(text("Kept")->material, "Default");
    load("L", R"({"entities":[{"name":"Word","components":[
        {"type":"TextMesh","text":"+5","material":"outlined"}],
        "children":[{"name":"Shade","components":[{"type":"TextMesh"},{"type":"TextShadow"}]}]}]})");
    frames(1);
    EXPECT_EQ(Scene::current().find("Word").find("Shade").get<TextMesh>()->material, "outlined");
}

TEST_F(Wording, AShadowFollowsItsParentsWordsAndOnlyIfAskedItsFade) {
    // Both settings run through the same steps, so the only difference allowed between the passes
    // is the shadow's alpha.
    for (bool sync : {false, true}) {
        load("L", std::string(R"({"entities":[{"name":"Word","components":[
            {"type":"TextMesh","text":"+5","fontSize":30,"color":[1,1,1,1]}],
            "children":[{"name":"Shade","components":[
                {"type":"TextMesh","color":[0,0,0,0.6]},
                {"type":"TextShadow","TransparentSynchronization":)") +
                      (sync ? "true" : "false") + "}]}]}]}");
        frames(1);
        // Fetched anew in each pass, because the load above replaces the scene that owned the
        // previous meshes.
        TextMesh* word = text("Word");
        TextMesh* shade = Scene::current().find("Word").find("Shade").get<TextMesh>();
        // Changed after the first frame, so the shadow has to keep following its parent and not
        // just copy it at the start.
        word->text = "+10";
        word->color.a = 0.25f;
        frames(1);
        EXPECT_EQ(shade->text, "+10");
        EXPECT_EQ(shade->fontSize, 30);
        // With synchronization the shadow takes the parent's 0.25; without it, its authored 0.6
        // stays.
        EXPECT_FLOAT_EQ(shade->color.a, sync ? 0.25f : 0.6f) << sync;
        // The parent's red is 1, so a 0 here shows that the fade copies alpha and leaves the
        // shadow's own colour.
        EXPECT_FLOAT_EQ(shade->color.r, 0);
    }
}

} // namespace
} // namespace sg::test
