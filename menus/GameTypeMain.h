// The game-mode panel: the difficulty (how many days a game grants) and the mode (free
// mode loads its scene at once, challenge mode leads on to level selection), and the
// continue path through the tips to the loading panel.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

class GameTypeMain : public engine::Component {
public:
    engine::SceneObject* LeveSelectionPanel = nullptr;
    engine::SceneObject* GameTypePanel = nullptr;
    engine::SceneObject* LoadingPanel = nullptr;
    engine::SceneObject* MainMenu = nullptr;
    engine::SceneObject* tipsPanel = nullptr;
    std::vector<engine::SceneObject*> DiscPanel;  // 0 hard, 1 normal, 2 easy
    engine::SceneObject* btnFreeModeVideo = nullptr;
    engine::SceneObject* btnFreeMode = nullptr;
    std::string FreeModeScene;

    void start() override;

    void BtnHard();
    void BtnNormal();
    void BtnEasy();
    void BtnFreeMode();
    void BtnChallengeMode();
    void BtnBack();
    void Btn_Conti_Mode();
    void Btn_Conti_Tips();
    void FreeModeVideoSuccess();
    void BtnFreeModeVideo();
    void dufficultDiscrition();
    void ShowThisModeDis(int index);

private:
    void description(size_t index, bool shown);
};
