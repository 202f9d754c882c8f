/*
 * Chooses a promotion entry from the number of icons created so far and downloads its picture into
 * the image on its own object. awake counts the icon in the shared `number`, start turns the count
 * into an entry, and ChangeIcon sets `same`, which ImageClicked reads later so that the link
 * belongs to the picture.
 */
#include "monetization/MoreGamesForEnd.h"

#include "engine/application.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "monetization/Utility.h"

int MoreGamesForEnd::number = 0;

void MoreGamesForEnd::awake() {
    if (store().getString("CanshowCustomPopup") != "YES") sceneObject().setActive(false);
    originalItemNumber = itemNumber;
    alternateItemNumber = itemNumber + 3;
    ++number;
}

void MoreGamesForEnd::start() {
    // With itemNumber 2, a count of 1 shows entry 2 and a count of 2 shows entry 5.
    itemNumber = number % 2 != 0 ? originalItemNumber : alternateItemNumber;
    // Must come before ChangeIcon, which passes `render` on to the download.
    render = sceneObject().getComponent<engine::Image>();
    ChangeIcon();
}

void MoreGamesForEnd::ChangeIcon() {
    same = false;
    std::string url;
    if (store().getString("Game" + std::to_string(itemNumber) + "Url") == Utility::appId(context())) {
        same = true;
        url = store().getString("Image7Url");
    } else {
        url = store().getString("Image" + std::to_string(itemNumber) + "Url");
    }
    startSequence(downloadImg(url));
}

void MoreGamesForEnd::ImageClicked() {
    app().openURL(store().getString(same ? std::string("Game7Url") : "Game" + std::to_string(itemNumber) + "Url"));
}

engine::Sequence MoreGamesForEnd::downloadImg(std::string url) {
    co_await Utility::downloadIcon(context(), render, std::move(url));
}

VORMEL_REGISTER(MoreGamesForEnd) {
    type.field("itemNumber", &MoreGamesForEnd::itemNumber);
    type.staticField("number", &MoreGamesForEnd::number);
    type.method("ChangeIcon", &MoreGamesForEnd::ChangeIcon);
    type.method("ImageClicked", &MoreGamesForEnd::ImageClicked);
    type.method("downloadImg", &MoreGamesForEnd::downloadImg);
}
