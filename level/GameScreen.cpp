#include "level/GameScreen.hpp"

#include "core/AudioManager.hpp"
#include "core/FadeManager.hpp"
#include "core/FieldTags.hpp"
#include "core/InfoDialog.hpp"
#include "core/ScreenNames.hpp"
#include "core/UserDataManager.hpp"
#include "core/Utils.hpp"
#include "level/CreateGameField.hpp"
#include "level/PlayerGameLogic.hpp"
#include "level/SlowMobiusSkillLogic.hpp"
#include "tutorial/TutorialManager.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/ui/Button.hpp"

#include <algorithm>

namespace {

void SetPlayerCollider(engine::GameObject* playerObj, bool on) {
    if (!playerObj) return;
    if (auto* c = playerObj->GetComponent<engine::CircleCollider2D>()) c->SetEnabled(on);
}

void SetButtonInteractable(engine::GameObject* obj, bool on) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<engine::Button>()) b->interactable = on;
}

int JsonInt(const engine::Json& node, const char* key) {
    if (!node.is_object() || !node.contains(key) || !node[key].is_number()) return 0;
    return node[key].get<int>();
}

} // namespace

GameScreen* GameScreen::Get() { return Utils::GetScreenController<GameScreen>(ScreenNames::kGameScreenTag); }

void GameScreen::Awake() {
    // The refined fail names of the statistics read the player's state at the fail from here.
    engine::Ref<GameScreen> self(this);
    Utils::SetPlayerFailStateSource([self] {
        Utils::PlayerFailState s;
        if (auto* g = self.get()) {
            s.isPlayerFall = g->isPlayerFall;
            s.isPlayerMove = g->isPlayerMove;
            if (auto* o = g->ActiveObject.get()) s.activeObjectName = o->name();
        }
        return s;
    });
    // The level type and the other level keys are read from the level the field built.
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, [self]() -> const engine::Json* {
        auto* g = self.get();
        auto* cnt = g ? g->MoveFieldCntObj.get() : nullptr;
        auto* field = cnt ? cnt->GetComponent<CreateGameField>() : nullptr;
        return field ? &field->LevelData : nullptr;
    });
}

void GameScreen::OnDestroy() {
    Utils::SetPlayerFailStateSource({});
    Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, {});
}

// ---- field lock ----------------------------------------------------------------------------

void GameScreen::LockGameFieldBtn(engine::GameObject* playerObj) {
    GameFieldUnlock = false;
    SetButtonInteractable(PauseBtnObj.get(), false);
    if (auto* btn = GameFieldCkickBtn.get()) btn->SetActive(false);
    if (playerObj && playerObj->CompareTag(FieldTags::Player)) SetPlayerCollider(playerObj, false);
}

void GameScreen::UnlockGameFieldBtn(engine::GameObject* playerObj) {
    // A running tutorial stage owns the field; it unlocks when it finishes.
    if (TutorialManager::isTutorialActive) return;
    GameFieldUnlock = true;
    SetButtonInteractable(PauseBtnObj.get(), true);
    if (auto* btn = GameFieldCkickBtn.get()) btn->SetActive(true);
    SetPlayerCollider(playerObj, true);
}

// ---- end of a try ----------------------------------------------------------------------------

void GameScreen::StartGameCompleteEffectOnField(const std::string& completeType, engine::GameObject* curObj,
                                                engine::GameObject* playerObj, bool _isFirstComplete) {
    if (playerObj)
        if (auto* pgl = playerObj->GetComponent<PlayerGameLogic>()) pgl->DeactivateBorderGlideParticle();
    SlowMobiusSkillLogic::StopClearLongRewidingData();
    isGameCompleteActivate = true;

    const engine::Json& game = UserDataManager::UserData.contains("game") ? UserDataManager::UserData["game"]
                                                                           : engine::Json();
    AddedCoinsCollectInLevelCount = JsonInt(game, "collectAddedCoinsInLevel");
    CoinsCollectInLevelCount = JsonInt(game, "collectCoinsInLevel");
    CoinsCollectAllCount = JsonInt(Utils::GetCurrentScoreUserData(), "coinsCount");
    KeyFoundArray = game.is_object() && game.contains("collectKeysInLevel") && game["collectKeysInLevel"].is_array()
                        ? game["collectKeysInLevel"]
                        : engine::Json::array();
    CompleteType = completeType;
    ActiveObject = curObj;
    IsFirstComplete = _isFirstComplete;

    LockGameFieldBtn(playerObj);

    // The effects per result, the result dialog, the hint, the rewind and the respawn
    // hand-over plug in here once those parts of the level exist.
    engine::Log::Info("result " + completeType);
}

void GameScreen::StartDynamicTutorialOnLooseTriggerBorder(engine::GameObject* /*targetObj*/) {
    // The border hint belongs to the in-level hints, which are not built yet.
}

// ---- start of a try and HUD ------------------------------------------------------------------

void GameScreen::GameScreenStartLevelCallback() {
    engine::Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    game["alianSpent"] = Utils::ToString(static_cast<Utils::AlienType>(UserDataManager::GetCurrentSkinIndex()));
}

void GameScreen::SetCorrectStateGameStarPanel(int /*coinsInLevel*/) {
    // The star panel comes with its own work; the field builder already calls this.
}

void GameScreen::OpenLevelRestartDialog(int /*_passthroughIndex*/, bool /*_isRestartLevel*/) {
    // Until the level-start dialog exists the restarted field stays locked and stopped.
    LockGameFieldBtn(nullptr);
}

void GameScreen::StartDisappearCoinEffect(engine::GameObject* coinObj) {
    if (!coinObj) return;
    AudioManager::PlaySound("CoinsCollectInLevel");
    if (!engine::Templates::Has(DisappearCoinPtcPref) || !coinObj->parent()) return;
    engine::GameObject* ptc = engine::Templates::Instantiate(DisappearCoinPtcPref, coinObj->parent());
    if (!ptc) return;
    ptc->transform().localPosition = coinObj->transform().localPosition;
    ptc->transform().localRotationZ = coinObj->transform().localRotationZ;
    engine::GameObject::Destroy(ptc, 3.f);
}

void GameScreen::FoundKeyItemOnPanel(engine::GameObject* /*curObj*/) {
    // The flying icon comes with the flying-item animator; the HUD key lights up at once.
    if (auto* k = KeyItemFoundObj.get()) k->SetActive(true);
}

void GameScreen::AddActivatePursuitObject(engine::GameObject* pursuitObj) {
    if (pursuitObj) ActivatePursuitObjectList.emplace_back(pursuitObj);
}

void GameScreen::RemoveActivatePursuitObject(engine::GameObject* pursuitObj) {
    if (!pursuitObj || !isPursuitActive || !isPursuitActive(*pursuitObj)) return;
    auto& l = ActivatePursuitObjectList;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const engine::Ref<engine::GameObject>& r) { return r.get() == pursuitObj; }),
            l.end());
}

// ---- scene hooks and leaving -----------------------------------------------------------------

void GameScreen::FadeIn() { AudioManager::PlayMusic("GamePlayMusic_ItIsFunny"); }

void GameScreen::FadeOut() {
    if (AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
}

void GameScreen::GameScreenOpenLevelExitDialog() {
    if (!InfoDialogObj) return;
    if (auto* d = InfoDialogObj->GetComponent<InfoDialog>()) d->OpenInfoDialog("ExitLevelDialog", -1);
}

void GameScreen::GotoSelector() {
    if (leaving_) return;
    leaving_ = true;
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
}

void GameScreen::RestartThisLevel() {
    if (leaving_) return;
    leaving_ = true;
    auto& cur = UserDataManager::UserData["selectorsData"]["currentLevel"];
    if (cur.is_object()) cur["isRestart"] = true;
    FadeManager::FadeToScene(ScreenNames::kGameScene);
}
