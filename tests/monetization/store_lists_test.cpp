// The store screens' lists that go together entry by entry (the packs' videos and coins,
// the watch slots' targets, counts and pays): the real main menu with one of them cut
// short is refused as it loads, naming the object, the component and both lists.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/read_file.h"
#include "tests/support/host_fixture.h"

namespace {

using StoreLists = HostFixture;

TEST_F(StoreLists, ShortenedPairedListsRefuseTheMainMenu) {
    std::string menu;
    ASSERT_TRUE(runtime::readFile(host().options().contentDir + "/scenes/MainMenu.json", menu));
    struct Case {
        std::string from, to;  // a list as the scene has it, and cut short
        std::string error;
    };
    const Case cases[] = {
        {R"("Coins": [500, 1200, 3000])", R"("Coins": [500, 1200])",
         "component StoreSelection: field 'Coins' has 2 entries but 'Videos' has 3"},
        {R"("Videos": [5, 10, 20])", R"("Videos": [5])",
         "component StoreSelection: field 'Videos' has 1 entries but 'Coins' has 3"},
        {R"("numberOfvideo": [3, 5, 7, 10])", R"("numberOfvideo": [3, 5, 7])",
         "component WatchVideoStore: field 'numberOfvideo' has 3 entries but 'watchvideoCount' has 4"},
        {R"("reward": [0, 0, 0, 7000])", R"("reward": [0, 0, 0])",
         "component WatchVideoStore: field 'reward' has 3 entries but 'numberOfvideo' has 4"},
        {R"("PricesList": [0, 400, 1200])", R"("PricesList": [0, 400])",
         "component ItemSelectionMain: field 'PricesList' has 2 entries but 'ItemsList' has 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string scene = menu;
        size_t at = scene.find(c.from);
        ASSERT_NE(at, std::string::npos);
        scene.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(world().loadSceneTextNow("MainMenu", scene, 1));
        EXPECT_NE(world().lastLoadError().find(c.error), std::string::npos) << world().lastLoadError();
    }
    EXPECT_TRUE(world().loadSceneTextNow("MainMenu", menu, 1)) << world().lastLoadError();
}

}  // namespace
