// The house as it is committed (content/scenes/GamePlay.json) on a real host: a dart that
// meets Vormel shows the knock-out countdown, counting down to the respawn; a player who
// stands still at the start of a day lives.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "game/enemy/Injection.h"
#include "game/enemy/VormelDetection.h"
#include "runtime/input/first_person_controller.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

class HouseTest : public WorldFixture {};

TEST_F(HouseTest, ADartInVormelShowsTheCountdownUntilItStandsAgain) {
    Preferences::Instance().setItemselected(0);
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    frames(2);
    engine::SceneObject& vormel = find("AllVormels/Vormel0");
    vormel.setActive(true);
    EXPECT_FALSE(find("Canvas/Countdowner").activeInHierarchy());

    engine::SceneObject& loaded = find("FPSPlayer/Player/MainCamera/Gun/DartSpawn");
    engine::SceneObject* dart = world().instantiate(loaded, vormel.position() + engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
    dart->setActive(true);
    auto* injection = dart->getComponent<Injection>();
    ASSERT_NE(injection, nullptr);
    for (int i = 0; i < 5 && !injection->startReSpwan; ++i) frames(1);
    ASSERT_TRUE(injection->startReSpwan) << "the dart never met Vormel";
    EXPECT_FALSE(vormel.activeSelf());

    const engine::Label& counter = get<engine::Label>("Canvas/Countdowner/Time");
    EXPECT_TRUE(find("Canvas/Countdowner").activeInHierarchy());
    EXPECT_TRUE(find("Canvas/Countdowner/Time").activeInHierarchy());
    EXPECT_EQ(counter.text, "10.0");
    seconds(4);
    EXPECT_EQ(counter.text, engine::formatF1(injection->vormelRespawnTime));
    EXPECT_EQ(counter.text, "6.0");

    seconds(6.1f);
    EXPECT_TRUE(vormel.activeSelf());
    EXPECT_FALSE(find("Canvas/Countdowner").activeSelf());
    EXPECT_FALSE(find("Canvas/Countdowner/Time").activeSelf());
}

// The start of a day as a person meets it: whoever stands still from the moment the intro
// hands over lives through the next 15 s, with each of the three variants and on several
// seeds (the patrol's draws). The player wakes behind the bath's closed door, which no
// patrol opens; the nearest Vormel came is told when it fails.
TEST_F(HouseTest, APlayerStandingStillLivesFifteenSecondsFromControl) {
    for (int item : {0, 1, 2}) {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE("variant " + std::to_string(item) + ", seed " + std::to_string(seed));
            host_.reset();
            runtime::resetGameStatics();
            runtime::HostOptions options;
            options.contentDir = runtime::findContentDir(nullptr);
            options.dataDir = dataDir_;
            options.seed = seed;
            host_ = std::make_unique<runtime::GameHost>(options);
            Preferences::Instance().setItemselected(item);
            ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();

            engine::SceneObject& player = find("FPSPlayer/Player");
            engine::SceneObject& vormel = find("AllVormels/Vormel" + std::to_string(item));
            auto& controller = get<engine::FirstPersonController>("FPSPlayer/Player");
            float nearest = 1e9f;
            auto watch = [&] {
                if (vormel.activeInHierarchy()) nearest = std::min(nearest, glm::length(vormel.position() - player.position()));
            };
            // The day panel and the intro (about 10 s), with nobody touching Skip.
            for (int i = 0; i < 15 * 60 && !controller.isActiveAndEnabled(); ++i) frames(1);
            ASSERT_TRUE(controller.isActiveAndEnabled()) << "the intro never handed over";
            for (int i = 0; i < 15 * 60 && player.activeSelf(); ++i) {
                frames(1);
                watch();
            }
            EXPECT_TRUE(player.activeSelf()) << "killed; Vormel came within " << nearest << " m";
            EXPECT_FALSE(VormelDetection::playerDead);
            // The player stands 5 m inside the bath; the hall is farther still.
            EXPECT_GT(nearest, 4.0f) << "Vormel came into the bath";
        }
    }
}

// The play screen as the house lays it out: of the overlay's zones only the look area, Run
// and (once something is in reach) Action take presses, so the game's own hide, leave and
// throw buttons cover nothing; the start tip and the house's buttons and icons lie below
// every panel (later siblings lie above earlier ones).
TEST_F(HouseTest, ThePlayScreenKeepsItsZonesAndPanelsApart) {
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    auto& controls = get<engine::TouchControls>("Canvas/TouchControls");
    ASSERT_EQ(controls.zoneCount(), 6);
    for (int z : {1, 2, 4}) {
        EXPECT_FALSE(controls.zone(z).drawn) << controls.zone(z).name;
        EXPECT_FALSE(controls.zone(z).takesPresses()) << controls.zone(z).name;
    }
    EXPECT_TRUE(controls.zone(0).look);
    EXPECT_TRUE(controls.zone(3).drawn && controls.zone(3).producesKey) << "Run";
    EXPECT_EQ(controls.zone(engine::TouchControls::kActionZone).key, engine::ControlKey::E);
    for (engine::ControlKey key : {engine::ControlKey::Space, engine::ControlKey::C, engine::ControlKey::F})
        for (int z = 0; z < controls.zoneCount(); ++z)
            EXPECT_FALSE(controls.zone(z).producesKey && controls.zone(z).key == key)
                << engine::controlKeyName(key) << " from zone " << z;

    std::vector<engine::SceneObject*> order = find("Canvas").children();
    auto at = [&](const std::string& name) {
        auto it = std::find_if(order.begin(), order.end(), [&](engine::SceneObject* o) { return o->name() == name; });
        EXPECT_NE(it, order.end()) << name;
        return it - order.begin();
    };
    for (const char* below : {"GamePlayTip", "Hide0", "Show2", "KeyIcons", "Locked"})
        for (const char* panel : {"PausePanel", "Settings", "GameOver", "LevelComplete"})
            EXPECT_LT(at(below), at(panel)) << below << " under " << panel;
}
