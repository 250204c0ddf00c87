// The diary's content "JsonData/diary" of any shape: the map's diary opens on it, shows its
// page, switches every tab and walks the pages with the arrows and the dots.
#include "fuzz/FuzzSave.hpp"

#include "core/data/Utils.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/diary/DiaryTabLogic.hpp"
#include "worldmap/map/DotNavigationBtnLogic.hpp"
#include "worldmap/map/NavigationPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitializeWithSave(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource("JsonData/diary", FuzzText(data, size));
    // The map and its diary run on the content as the game reads it: once per distinct one.
    if (!FuzzFirstTimeForDocument(Utils::LoadDiaryDataTbl())) return 0;
    UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
    FuzzFreshWorld();
    WorldMapScene::Build();
    FuzzFrames(2);
    auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    DiaryDialog* diary = screen ? screen->_diaryDialog.get() : nullptr;
    if (diary) {
        diary->OpenDiaryDialog();
        FuzzFrames(15);
        for (const auto& tabRef : diary->tabsObj) {
            auto* tab = tabRef.get();
            if (auto* logic = tab ? tab->GetComponent<DiaryTabLogic>() : nullptr) logic->DiaryBtnClickHandler();
            FuzzFrames(15);
            auto* nav =
                diary->NavigationPanelObj ? diary->NavigationPanelObj->GetComponent<NavigationPanelLogic>() : nullptr;
            if (!nav) continue;
            nav->LoadNextOrPreviousDiaryPage(NavigationPanelLogic::kRightArrowName);
            FuzzFrames(15);
            nav->LoadNextOrPreviousDiaryPage(NavigationPanelLogic::kLeftArrowName);
            FuzzFrames(15);
            if (!nav->dotNavBtn.empty() && nav->dotNavBtn.back())
                if (auto* dot = nav->dotNavBtn.back()->GetComponent<DotNavigationBtnLogic>())
                    dot->DotNavigationClickHandler();
            FuzzFrames(15);
        }
        diary->CloseDiaryDialog();
        FuzzFrames(10);
    }
    FuzzFreshWorld();
    return 0;
}
