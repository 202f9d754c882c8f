/*
 * Swaps the player for a hiding camera and back. The hide button's handler only sets hideMe; the
 * swap itself happens in Enter, at the player's next trigger stay, and btn_Show reverses it.
 */
#include "game/player/HideMe.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"

namespace {

void setShown(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void HideMe::Enter(std::string tag) {
    if (tag != "Player") return;
    setShown(hideBtn, true);
    if (!hideMe) return;
    setShown(Player, false);
    setShown(hideCam, true);
    // Undoes the switch-on at the top of this same call, so the hide button is not left showing
    // while the player is hidden.
    setShown(hideBtn, false);
    setShown(showBtn, true);
    setShown(joyStick, false);
}

void HideMe::buttonDown() {
    log().info("Down");
    hideMe = true;
}

void HideMe::btn_Show() {
    // Without this the next stay report would hide the player again.
    hideMe = false;
    setShown(Player, true);
    setShown(hideCam, false);
    setShown(showBtn, false);
    setShown(joyStick, true);
    log().info("Show");
}

void HideMe::onTriggerStay(engine::Collider& other) { Enter(other.tag()); }

void HideMe::onTriggerExit(engine::Collider&) { setShown(hideBtn, false); }

VORMEL_REGISTER(HideMe) {
    type.field("Player", &HideMe::Player);
    type.field("hideCam", &HideMe::hideCam);
    type.field("hideBtn", &HideMe::hideBtn);
    type.field("showBtn", &HideMe::showBtn);
    type.field("joyStick", &HideMe::joyStick);
    type.method("Enter", &HideMe::Enter);
    type.method("buttonDown", &HideMe::buttonDown);
    type.method("btn_Show", &HideMe::btn_Show);
}
