/*
 * Switches the main menu's panels on button presses and the back key, and keeps the coin label
 * current. Most handlers play the click and turn one panel off and another on. The buttons for the
 * developer's page and the rating page first ask Preferences for a connection and fall back to
 * noInternet, which shows a notice that waitInternet hides again. The stored RateUs value links
 * the rating handlers to the back key, since it decides which panel that key opens.
 */
#include "menus/MainMenuScript.h"

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "state/Preferences.h"

void MainMenuScript::start() {
    srcBtnClick = sceneObject().addComponent<engine::AudioSource>();
    // The gameplay scene may have left the game paused or silent.
    time().setTimeScale(1);
    audio().setPaused(false);
}

void MainMenuScript::update() {
    if (input() && input()->backKeyDown()) {
        log().info("Escape");
        // While another panel has replaced the main menu, the back key is logged but opens nothing
        // here.
        if (MainMenu && MainMenu->activeSelf()) {
            // Only a stored 1 counts as rated; with any other value the rate prompt opens.
            if (Preferences::Instance().RateUs() == 1)
                engine::setActive(exit_Panel, true);
            else
                engine::setActive(rate_Us_Panel, true);
        }
    }
    // Read on each update, so a change in the balance shows without an event.
    if (TotalCoins) TotalCoins->text = "$ " + engine::toText(Preferences::Instance().Coins());
}

void MainMenuScript::PlaySound() {
    if (!srcBtnClick) return;
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

// Builds the link from the running app's own identifier, so it needs no setting. The market scheme
// is handled by the store app on Android.
std::string MainMenuScript::marketLink() const { return "market://details?id=" + app().identifier(); }

void MainMenuScript::noInternet() {
    engine::setActive(NoInternetConnect, true);
    // The sequence runs on its own, so the calling handler carries on at once and still plays its
    // click.
    startSequence(waitInternet());
}

engine::Sequence MainMenuScript::waitInternet() {
    co_await engine::seconds(2);
    engine::setActive(NoInternetConnect, false);
}

void MainMenuScript::btn_Play() {
    PlaySound();
    engine::setActive(MainMenu, false);
    engine::setActive(GameType, true);
}

void MainMenuScript::btn_help() {
    PlaySound();
    engine::setActive(MainMenu, false);
    engine::setActive(helpScreen, true);
}

void MainMenuScript::help_Back() {
    PlaySound();
    engine::setActive(MainMenu, true);
    engine::setActive(helpScreen, false);
}

void MainMenuScript::btn_More_Fun() {
    // A page set on the component wins; the deployment setting is read only when that field is
    // empty.
    if (Preferences::Instance().CheckInternetConnectivity())
        app().openURL(developerPage.empty() ? app().deploymentSetting("links.developerPage") : developerPage);
    else
        noInternet();
    PlaySound();
}

void MainMenuScript::btn_Rate_Us() {
    if (Preferences::Instance().CheckInternetConnectivity()) {
        app().openURL(marketLink());
        // Set as soon as the page is requested, since whether the player left a rating is not
        // known here. From then on the back key leads to the quit confirmation.
        Preferences::Instance().setRateUs(1);
    } else {
        noInternet();
    }
    PlaySound();
}

void MainMenuScript::btn_rate_yes() {
    PlaySound();
    // Answering yes is enough to end the prompt, just as btn_Rate_Us does.
    Preferences::Instance().setRateUs(1);
    app().openURL(marketLink());
    engine::setActive(rate_Us_Panel, false);
}

void MainMenuScript::btn_rate_no() {
    // RateUs stays as it was, so the next back key press on the main menu asks again.
    PlaySound();
    engine::setActive(rate_Us_Panel, false);
}

void MainMenuScript::btn_Exit() {
    PlaySound();
    // Goes straight to the confirmation whatever RateUs holds, unlike the back key.
    engine::setActive(exit_Panel, true);
}

void MainMenuScript::btn_Exit_Yes() {
    PlaySound();
    log().info("Exit");
    app().quit();
}

void MainMenuScript::btn_Exit_No() {
    PlaySound();
    engine::setActive(exit_Panel, false);
}

void MainMenuScript::get_Free_Games() {
    if (!Preferences::Instance().CheckInternetConnectivity()) noInternet();
    PlaySound();
}

// Quits without the confirmation panel or the click sound.
void MainMenuScript::Quit() { app().quit(); }

VORMEL_REGISTER(MainMenuScript) {
    type.field("BtnClickClip", &MainMenuScript::BtnClickClip);
    type.state("srcBtnClick", &MainMenuScript::srcBtnClick);
    type.field("helpScreen", &MainMenuScript::helpScreen);
    type.field("MainMenu", &MainMenuScript::MainMenu);
    type.field("exit_Panel", &MainMenuScript::exit_Panel);
    type.field("rate_Us_Panel", &MainMenuScript::rate_Us_Panel);
    type.field("GameType", &MainMenuScript::GameType);
    type.field("NoInternetConnect", &MainMenuScript::NoInternetConnect);
    type.field("TotalCoins", &MainMenuScript::TotalCoins);
    type.field("developerPage", &MainMenuScript::developerPage);
    type.method("btn_Play", &MainMenuScript::btn_Play);
    type.method("btn_help", &MainMenuScript::btn_help);
    type.method("help_Back", &MainMenuScript::help_Back);
    type.method("btn_More_Fun", &MainMenuScript::btn_More_Fun);
    type.method("btn_Rate_Us", &MainMenuScript::btn_Rate_Us);
    type.method("btn_rate_yes", &MainMenuScript::btn_rate_yes);
    type.method("btn_rate_no", &MainMenuScript::btn_rate_no);
    type.method("btn_Exit", &MainMenuScript::btn_Exit);
    type.method("btn_Exit_Yes", &MainMenuScript::btn_Exit_Yes);
    type.method("btn_Exit_No", &MainMenuScript::btn_Exit_No);
    type.method("get_Free_Games", &MainMenuScript::get_Free_Games);
    type.method("Quit", &MainMenuScript::Quit);
    type.method("waitInternet", &MainMenuScript::waitInternet);
}
