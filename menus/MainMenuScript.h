// The main-menu panel of the menu scene: play, help, quit confirmation, the rate prompt,
// the store's rating page and the developer's page, the no-internet notice and the coin
// balance. The back key opens the rate prompt, or the quit confirmation once rated.
#pragma once

#include <string>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class MainMenuScript : public engine::Component {
public:
    engine::AudioClip BtnClickClip;              // click sound of the buttons
    engine::AudioSource* srcBtnClick = nullptr;  // made at start on this object
    engine::SceneObject* helpScreen = nullptr;
    engine::SceneObject* MainMenu = nullptr;
    engine::SceneObject* exit_Panel = nullptr;
    engine::SceneObject* rate_Us_Panel = nullptr;
    engine::SceneObject* GameType = nullptr;
    engine::SceneObject* NoInternetConnect = nullptr;
    engine::Label* TotalCoins = nullptr;
    // The developer's page on the store, opened by the more-fun button.
    std::string developerPage;  // the developer's store page; "" takes the deployment setting links.developerPage

    void start() override;
    void update() override;

    void btn_Play();
    void btn_help();
    void help_Back();
    void btn_More_Fun();
    void btn_Rate_Us();
    void btn_rate_yes();
    void btn_rate_no();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();
    void get_Free_Games();
    void Quit();
    // Hides the no-internet notice 2 seconds after a press that found no connection.
    engine::Sequence waitInternet();

private:
    void PlaySound();
    void noInternet();
    std::string marketLink() const;
};
