/*
 * Picture changes go through ChangeIcon, which runs on enabling and then whenever the timer in
 * update fills up. It advances the shared entry number, decides whether entry 7 stands in, and
 * starts a download sequence that sets the image later. ImageClicked builds its link from the same
 * number and flag, so a tap follows the entry chosen last even while its picture is still loading.
 */
#include "monetization/MoreGamesForMenu.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "monetization/Utility.h"

int MoreGamesForMenu::currentIcon = 0;

void MoreGamesForMenu::awake() {
    if (store().getString("CanshowCustomPopup") != "YES") sceneObject().setActive(false);
}

void MoreGamesForMenu::onEnable() {
    render = sceneObject().getComponent<engine::Image>();
    // The timer is not reset here, so after a re-enable the next change can come sooner than a
    // full interval.
    ChangeIcon();
}

void MoreGamesForMenu::update() {
    timer += time().deltaTime();
    if (timer >= changeIconTimer) {
        // Time past the limit is dropped: with a limit of 15, a count of 15.02 restarts from 0,
        // not from 0.02.
        timer = 0;
        ChangeIcon();
    }
}

void MoreGamesForMenu::ChangeIcon() {
    same = false;
    // The wrap is tested before the step: 0 gives 1, 5 gives 6 and 6 gives 1. The number is
    // static, so an icon enabled again goes on from the last entry instead of starting over.
    currentIcon = currentIcon > 5 ? 1 : currentIcon + 1;
    if (store().getString("Game" + std::to_string(currentIcon) + "Url") == Utility::appId(context())) {
        same = true;
        log().info("Caught Same");
    }
    std::string url;
    if (same) {
        log().info("Get Image 7");
        url = store().getString("Image7Url");
    } else {
        url = store().getString("Image" + std::to_string(currentIcon) + "Url");
    }
    startSequence(downloadImg(url));
}

void MoreGamesForMenu::ImageClicked() {
    log().info("Image Clicked");
    app().openURL(store().getString(same ? std::string("Game7Url") : "Game" + std::to_string(currentIcon) + "Url"));
}

void MoreGamesForMenu::BeginDrag() {
    log().info("Drag Down");
    // With the button off, letting go after a drag does not count as a tap; EndDrag has to run to
    // make the icon tappable again.
    if (auto* button = sceneObject().getComponent<engine::Button>()) button->setEnabled(false);
}

void MoreGamesForMenu::Drag() {
    engine::Vec3 p = Utility::touchPosition(context());
    if (ui()) ui()->placeAt(sceneObject(), engine::Vec2(p.x, p.y));
}

void MoreGamesForMenu::EndDrag() {
    log().info("Drag Up");
    if (auto* button = sceneObject().getComponent<engine::Button>()) button->setEnabled(true);
}

void MoreGamesForMenu::Cross() { sceneObject().setActive(false); }

engine::Sequence MoreGamesForMenu::downloadImg(std::string url) {
    co_await Utility::downloadIcon(context(), render, std::move(url));
}

VORMEL_REGISTER(MoreGamesForMenu) {
    type.field("changeIconTimer", &MoreGamesForMenu::changeIconTimer);
    type.state("timer", &MoreGamesForMenu::timer);
    type.state("same", &MoreGamesForMenu::same);
    type.staticField("currentIcon", &MoreGamesForMenu::currentIcon);
    type.method("ChangeIcon", &MoreGamesForMenu::ChangeIcon);
    type.method("ImageClicked", &MoreGamesForMenu::ImageClicked);
    type.method("BeginDrag", &MoreGamesForMenu::BeginDrag);
    type.method("Drag", &MoreGamesForMenu::Drag);
    type.method("EndDrag", &MoreGamesForMenu::EndDrag);
    type.method("Cross", &MoreGamesForMenu::Cross);
    type.method("downloadImg", &MoreGamesForMenu::downloadImg);
}
