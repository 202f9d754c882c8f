// Downloads the rating list once when it starts and keeps its "CanRate" value in the
// persistent store (as text; not committed here). The list's address is `serverUrl`, or
// the deployment setting "rating.listUrl" when the scene leaves it empty. A failed
// download, a list that cannot be paired or one without "CanRate" stores nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/sequence.h"
#include "monetization/Utility.h"

class Rating : public engine::Component {
public:
    std::string serverUrl;                 // web address of the rating list; "" takes the deployment setting
    Utility::Dictionary ratingDictionary;  // the dictionary of the last successful parse

    void start() override;

    engine::Sequence startRatting(std::string url);
    static std::optional<Utility::Dictionary> manipulateXMLString(const std::string& xmlFile) {
        return Utility::manipulateXMLString(xmlFile);
    }
};
