// A promotion icon of an end-of-game panel: shows entry `itemNumber` of the stored
// promotion list on the odd-numbered showings of a run and the entry 3 higher on the
// even ones (the count of end icons created so far decides), entry 7 in place of one that
// links to this game, and opens the entry's store link when tapped. Hidden from its
// creation unless the stored switch "CanshowCustomPopup" is exactly "YES".
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/sequence.h"

namespace engine {
class Image;
}

class MoreGamesForEnd : public engine::Component {
public:
    int itemNumber = 1;               // the entry of the first set (set in the scene); the entry shown once started
    int originalItemNumber = 0;       // itemNumber when created
    int alternateItemNumber = 0;      // itemNumber + 3 when created
    static int number;                // end icons created in this run
    bool same = false;                // the entry links to this game: entry 7 is shown
    engine::Image* render = nullptr;  // the icon's image, found on this object

    void awake() override;
    void start() override;

    void ChangeIcon();
    void ImageClicked();
    engine::Sequence downloadImg(std::string url);
};
