// Downloads the promotion list once when it starts and keeps its switch and its seven
// entries (store link and icon address) in the persistent store, where the promotion
// icons read them in this run and later ones. The list's address is a deployment setting
// ("promotion.listUrl"). A failed download or a list that cannot be paired stores
// nothing; a list that lacks a key stores the keys before it and stops there. The store
// is not committed here.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/sequence.h"
#include "monetization/Utility.h"

class GetSplashLink : public engine::Component {
public:
    // The web address of the promotion list; taken from the deployment settings when the
    // component starts and it is still empty.
    static std::string mainServerUrl;
    // The dictionary of the last successful parse.
    Utility::Dictionary ratingDictionary;

    void start() override;

    engine::Sequence GetUrl(std::string url);
    static std::optional<Utility::Dictionary> manipulateXMLString(const std::string& xmlFile) {
        return Utility::manipulateXMLString(xmlFile);
    }
};
