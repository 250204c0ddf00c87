/*
 * Creates the shop dialogs for the map or the level, stores them on that screen and connects them
 * to the buttons and hooks that open them. BuildForMap and BuildForLevel read the HUD panels
 * first, because the dialogs take them at creation and the plus buttons are attached to them.
 * InstallHooks keeps no dialog: its handlers look one up at each call or receive its entity from
 * the caller. Buttons hold a weak reference to the screen, so a click after it has gone does
 * nothing.
 */
#include "worldmap/shop/ShopDialogsSetup.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/BuyAlienDialog.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/shop/BuyLifeDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/screen/LevelHooks.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"

namespace ShopDialogsSetup {

namespace {

// The pair's second part is the typed screen, and callers test it for null because the map need
// not be there.
SelectorsScreen* ShopMap() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// Gives null both for a missing object and for one without the component, so callers need a single
// check.
template <class T>
T* ShopComponentOf(engine::Entity* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
}

// A "+" on a HUD panel, at its right edge.
void PlusButton(engine::Entity& panel, const std::string& name, float x, std::function<void()> onClick) {
    auto& btn = UiFactory::MakeButton(panel, name, "icon_plus", "", {70, 70}, {x, 0}, std::move(onClick));
    // The last sibling is drawn over the panel's other children, which keeps the plus on top.
    btn.entity().transform().SetAsLastSibling();
}

// The map's HUD moves up out of the bank's way and its bottom row down, and back.
void AddSlideClips(engine::Entity& obj, const std::string& out, const std::string& back, float distance) {
    // An animator already on the object is reused, so its existing clips stay beside the two added
    // here.
    auto* anim = obj.GetComponent<engine::Animator>();
    if (!anim) anim = &obj.AddComponent<engine::Animator>();
    // The resting height is read once and written into both clips as absolute positions. With y at
    // 100 and a distance of 60, the first clip runs from 100 to 160 and the second from 160 to
    // 100. The object must therefore be in its final place before this call; if it is moved later,
    // the clips bring it back to the old height.
    const float y = obj.transform().localPosition.y;
    engine::AnimationClip away(out, 0.25f);
    away.Curve("", engine::AnimationClip::kPositionY, {{0.f, y}, {0.25f, y + distance}});
    anim->AddClip(std::move(away));
    engine::AnimationClip home(back, 0.25f);
    home.Curve("", engine::AnimationClip::kPositionY, {{0.f, y + distance}, {0.25f, y}});
    anim->AddClip(std::move(home));
}

BankDialogModule* LevelBank(engine::Entity* bank) { return ShopComponentOf<BankDialogModule>(bank); }

// The map is tried first and the level only when there is no map. Asking at call time means the
// alien hooks installed once work on either screen.
BuyAlienDialog* CurrentBuyAlienDialog() {
    if (auto* map = ShopMap()) return map->_buyAlienDialog.get();
    if (auto* level = GameScreen::Get()) return ShopComponentOf<BuyAlienDialog>(level->BuyAlienDialogObj.get());
    return nullptr;
}

} // namespace

void BuildForMap(engine::Entity& cam, SelectorsScreen& screen) {
    CoinsPanelLogic* coins = screen._coinsPanelLogic.get();
    EnergyPanelLogic* energy = screen._energyPanelLogic.get();
    // The life panel sits inside a container on the map, so it is reached through that container
    // and may be null.
    LifePanelLogic* lives = screen._lifePanelCntLogic ? screen._lifePanelCntLogic->GetLifePanelLogic() : nullptr;
    // The panels are handed over as they are, null included, and the dialogs are created even when
    // a HUD panel is absent.
    screen._buyEnergyDialog = &BuyEnergyDialog::Create(cam, coins, energy);
    screen._buyLifeDialog = &BuyLifeDialog::Create(cam, coins, lives);
    screen._buyAlienDialog = &BuyAlienDialog::Create(cam, coins);
    screen.specialOfferDialogLogic = &SpecialOfferDialogLogic::Create(cam, coins);
    screen._bankDialogModule = &BankDialogModule::Create(cam, coins);

    SelectorsScreen* s = &screen;
    // The click handlers capture this reference rather than the screen itself, then fetch the
    // dialog at the click, so a dialog replaced on the screen later is the one opened.
    engine::Ref<SelectorsScreen> ref(s);
    if (coins)
        PlusButton(coins->entity(), "CoinsPlusBtn", 150, [ref] {
            if (auto* m = ref.get()) m->SelectorScreenOpenBankDialogClickHandler();
        });
    if (energy)
        PlusButton(energy->entity(), "EnergyPlusBtn", 150, [ref] {
            if (auto* m = ref.get())
                if (auto* d = m->_buyEnergyDialog.get()) d->OpenBuyEnergyDialogClickHandler();
        });
    // The test is on the container, not on `lives`, because the button is attached to the
    // container.
    if (screen._lifePanelCntLogic)
        PlusButton(screen._lifePanelCntLogic->entity(), "LifePlusBtn", 150, [ref] {
            if (auto* m = ref.get())
                if (auto* d = m->_buyLifeDialog.get()) d->OpenBuyLifeDialogClickHandler();
        });
    // A positive distance lifts the top HUD by 60 and the negative one below drops the bottom row
    // by 300. The clip names come from BankDialogModule, so the names it plays and the names added
    // here stay the same.
    if (auto* top = screen.SelectorTopHudPanelObj.get())
        AddSlideClips(*top, BankDialogModule::kSelectorOpenAnim, BankDialogModule::kSelectorCloseAnim, 60.f);
    if (auto* down = screen.SelectorDownUICnt.get())
        AddSlideClips(*down, BankDialogModule::kSelectorDownHideAnim, BankDialogModule::kSelectorDownShowAnim, -300.f);
}

void BuildForLevel() {
    GameScreen* screen = GameScreen::Get();
    if (!screen) {
        engine::Log::Warning("shop: no level screen to put the bank and buy dialogs on");
        return;
    }
    // The dialogs become children of the level screen's own entity; on the map the caller chooses
    // the parent.
    engine::Entity& cam = screen->entity();
    // The level stores plain entities for its HUD, so the panel components are looked up on them.
    // Each may be null, and the plus button for that panel is then left out.
    auto* coins = ShopComponentOf<CoinsPanelLogic>(screen->CoinPanelObj.get());
    auto* energy = ShopComponentOf<EnergyPanelLogic>(screen->EnergyPanelObj.get());
    auto* lives = ShopComponentOf<LifePanelLogic>(screen->LifePanelObj.get());
    // The level's fields hold entities, not components, which is why the hooks later search these
    // objects for their dialog component.
    screen->BuyEnergyDialogObj = &BuyEnergyDialog::Create(cam, coins, energy).entity();
    screen->BuyLifeDialogObj = &BuyLifeDialog::Create(cam, coins, lives).entity();
    screen->BuyAlienDialogObj = &BuyAlienDialog::Create(cam, coins).entity();
    // The bank is created last and also comes last in the loop that follows, so it ends up drawn
    // above the buy-alien dialog.
    screen->BankDialogObj = &BankDialogModule::Create(cam, coins).entity();
    // Drawn above the level's own dialogs and the coins and energy strip.
    for (auto* o : {screen->BuyAlienDialogObj.get(), screen->BankDialogObj.get()}) o->transform().SetAsLastSibling();

    engine::Ref<GameScreen> ref(screen);
    if (coins)
        PlusButton(coins->entity(), "CoinsPlusBtn", 150, [ref] {
            if (auto* g = ref.get()) g->GameScreenOpenBankDialogClickHandler();
        });
    if (energy)
        PlusButton(energy->entity(), "EnergyPlusBtn", 150, [ref] {
            if (auto* g = ref.get()) g->GameScreenOpenEnergyDialogClickHandler();
        });
    if (lives)
        PlusButton(lives->entity(), "LifePlusBtn", 150, [ref] {
            if (auto* g = ref.get()) g->GameScreenOpenBuyLifeDialogClickHandler();
        });
}

// Assigning a hook replaces whatever handler it held before, so calling this again does not stack
// handlers.
void InstallHooks() {
    auto& level = LevelHooks::Get();
    level.openBankDialog = [](engine::Entity* bankObj, std::function<void(bool)> callback) {
        if (auto* bank = LevelBank(bankObj)) {
            // The return keeps the fallback from running after the callback has been moved into
            // the bank.
            bank->OpenBankDialog(std::move(callback), false);
            return;
        }
        engine::Log::Warning("shop: the level has no bank");
        // Answering false lets a caller waiting for the bank's result go on instead of waiting for
        // a bank that cannot open.
        if (callback) callback(false);
    };
    level.closeBankDialog = [](engine::Entity* bankObj) {
        if (auto* bank = LevelBank(bankObj)) bank->CloseBankDialogClickHandler();
    };
    level.openEnergyDialog = [](engine::Entity* dialog, std::function<void()> callback) {
        if (auto* d = ShopComponentOf<BuyEnergyDialog>(dialog)) d->ShowEnergyNeedDialog(std::move(callback));
    };
    level.openBuyLifeDialog = [](engine::Entity* dialog) {
        if (auto* d = ShopComponentOf<BuyLifeDialog>(dialog)) d->OpenBuyLifeDialogClickHandler();
    };

    // The dialog is searched for at each tap, so no pointer to a closed screen's dialog is kept in
    // the static links.
    AlienItemLogic::links.openBuyAlienDialog = [](int alienIndex, AlienItemLogic& tile, engine::Entity* start) {
        if (auto* d = CurrentBuyAlienDialog()) d->OpenBuyAlienDialog(alienIndex, tile, start);
        else engine::Log::Warning("shop: no buy-alien dialog on this screen");
    };
    AlienItemLogic::links.closeBuyAlienDialog = [] {
        if (auto* d = CurrentBuyAlienDialog()) d->CloseBuyAlienDialog();
    };

    // The map's bank closes through the info dialog's offline notice too; the level installs
    // its own answer on top and hands the map's back here.
    CoreHooks::Get().onCloseBank = [] {
        auto* s = ShopMap();
        if (auto* bank = s ? s->_bankDialogModule.get() : nullptr) bank->CloseBankDialogClickHandler();
    };
}

} // namespace ShopDialogsSetup
