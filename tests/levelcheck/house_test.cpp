// The house as it is committed (content/scenes/GamePlay.json) on a real host: a dart that
// meets Vormel shows the knock-out countdown, counting down to the respawn.
#include "engine/format.h"
#include "engine/ui.h"
#include "game/enemy/Injection.h"
#include "state/Preferences.h"
#include "tests/fixtures/world_fixture.h"

// Runs the shipped house scene and follows one dart from hit to respawn. A copy of the gun's dart
// is placed on Vormel, and the hit switches Vormel off and the countdown on. The test then samples
// the label on the way down and checks that both are switched back at the end.
class HouseTest : public WorldFixture {};

TEST_F(HouseTest, ADartInVormelShowsTheCountdownUntilItStandsAgain) {
    Preferences::Instance().setItemselected(0);
    ASSERT_TRUE(world().loadSceneNow("GamePlay")) << world().lastLoadError();
    frames(2);
    engine::SceneObject& vormel = find("AllVormels/Vormel0");
    vormel.setActive(true);
    EXPECT_FALSE(find("Canvas/Countdowner").activeInHierarchy());

    engine::SceneObject& loaded = find("FPSPlayer/Player/MainCamera/Gun/DartSpawn");
    // The copy starts one unit above Vormel's origin, so the hit does not depend on aiming or
    // flight.
    engine::SceneObject* dart = world().instantiate(loaded, vormel.position() + engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
    dart->setActive(true);
    auto* injection = dart->getComponent<Injection>();
    ASSERT_NE(injection, nullptr);
    // Stops in the very frame of the hit, so the label can still be checked at its full 10.0. Five
    // frames is the limit for a dart that never hits.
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

    // Together with the 4 s above this makes 10.1 s, just past the ten-second countdown.
    seconds(6.1f);
    EXPECT_TRUE(vormel.activeSelf());
    EXPECT_FALSE(find("Canvas/Countdowner").activeSelf());
    EXPECT_FALSE(find("Canvas/Countdowner/Time").activeSelf());
}
