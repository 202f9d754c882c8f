// The menu screens' click sound: each screen that clicks adds its own audio source at
// start and plays the click clip on its buttons; the game-mode screen stays silent.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "menus/ItemSelectionMain.h"
#include "menus/LevelSelection.h"
#include "menus/MainMenuScript.h"
#include "tests/ui/ui_fixture.h"

namespace {

class ClickSound : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(world().loadSceneNow("MainMenu")) << world().lastLoadError();
        frame();
    }
    void tap(const std::string& path) {
        engine::Vec2 at = centre(path);
        pointer(engine::PointerPhase::Down, at);
        pointer(engine::PointerPhase::Up, at);
        frame();
    }
    bool playing(const std::string& path) {
        auto* source = object(path).getComponent<engine::AudioSource>();
        return source && source->isPlaying();
    }
};

TEST_F(ClickSound, EachScreenClicksOnItsOwnSource) {
    EXPECT_EQ(object("MenuScripts").getComponent<MainMenuScript>()->srcBtnClick,
              object("MenuScripts").getComponent<engine::AudioSource>());
    EXPECT_FALSE(playing("MenuScripts"));
    tap("Canvas/MainMenu/BtnPlay");
    EXPECT_TRUE(playing("MenuScripts"));
    EXPECT_EQ(object("MenuScripts").getComponent<engine::AudioSource>()->clip.name, "click");

    frame();
    tap("Canvas/GameType/BtnHard");
    EXPECT_EQ(object("Canvas/GameType").getComponent<engine::AudioSource>(), nullptr) << "the game-mode screen is silent";
    tap("Canvas/GameType/BtnChallengeMode");
    frame();
    EXPECT_FALSE(playing("Canvas/LevelSelection"));
    tap("Canvas/LevelSelection/Levels/Level1/Play");
    EXPECT_TRUE(playing("Canvas/LevelSelection"));

    object("Canvas/LevelSelection").setActive(false);
    object("Canvas/ItemSelection").setActive(true);
    frame();
    EXPECT_FALSE(playing("Canvas/ItemSelection"));
    tap("Canvas/ItemSelection/BtnNext");
    EXPECT_TRUE(playing("Canvas/ItemSelection"));
}

}  // namespace
