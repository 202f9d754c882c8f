// The main menu's promotion icon: shows an entry of the stored promotion list, changes
// to the next every `changeIconTimer` seconds (entries 1 to 6 in turn, entry 7 in place of
// one that links to this game), opens the entry's store link when tapped, follows the
// finger when dragged (a drag opens nothing) and closes with its cross. Hidden from its
// creation unless the stored switch "CanshowCustomPopup" is exactly "YES".
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/sequence.h"

namespace engine {
class Image;
}

class MoreGamesForMenu : public engine::Component {
public:
    float changeIconTimer = 15;       // seconds between icon changes
    float timer = 0;                  // seconds since the last change
    static int currentIcon;           // the entry shown now, 1 to 6; 0 before the first change of a run
    bool same = false;                // the current entry links to this game: entry 7 is shown
    engine::Image* render = nullptr;  // the icon's image, found on this object

    void awake() override;
    void onEnable() override;
    void update() override;

    void ChangeIcon();
    void ImageClicked();
    void BeginDrag();
    void Drag();
    void EndDrag();
    void Cross();
    engine::Sequence downloadImg(std::string url);
};
