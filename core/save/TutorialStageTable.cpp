/*
 * Translates tutorial stage names to numbers and back by scanning one fixed table from the top.
 * Both lookups go through Entries, which builds the rows on its first call and shares them
 * afterwards. The rows copy the TutorialStages strings, so that first call must come after those
 * strings are constructed.
 */
#include "core/save/TutorialStageTable.hpp"

#include "core/save/TutorialStages.hpp"

const std::vector<std::pair<std::string, int>>& TutorialStageTable::Entries() {
    // Numbers rise from row to row with uneven gaps (50, 55, 56, 60), so a number is not a row
    // index: kDownJump is 55 but sits at index 5.
    static const std::vector<std::pair<std::string, int>> entries = {
        {TutorialStages::kHelloWorld, 10},
        {TutorialStages::kLookGoal, 20},
        {TutorialStages::kReadyToGo, 30},
        {TutorialStages::kFirstTap, 40},
        {TutorialStages::kSecondTap, 50},
        {TutorialStages::kDownJump, 55},
        {TutorialStages::kLoseTriggerBorder, 56},
        {TutorialStages::kBorderShow, 60},
        {TutorialStages::kBorderAiming, 70},
        {TutorialStages::kBorderGlide, 80},
        {TutorialStages::kStartDiary, 90},
        {TutorialStages::kMoveDiaryOnPanel, 100},
        {TutorialStages::kTapToOpenDiary, 110},
        {TutorialStages::kAddRedAlien, 120},
        {TutorialStages::kCheckRedAlienItem, 130},
        {TutorialStages::kGoToLevelWithRedAlien, 140},
        {TutorialStages::kMoveDailyQuestBtnOnPanel, 146},
        {TutorialStages::kTapToDailyQuestBtn, 147},
        {TutorialStages::kAddTurquoiseAlien, 150},
        {TutorialStages::kCheckTurquoiseAlienItem, 160},
        {TutorialStages::kGoToLevelWithTurquoiseAlien, 170},
        {TutorialStages::kMoveDailyRewardBtnOnPanel, 176},
        {TutorialStages::kTapToDailyRewardBtn, 177},
        {TutorialStages::kAddGreenAlien, 180},
        {TutorialStages::kCheckGreenAlienItem, 190},
        {TutorialStages::kGoToLevelWithGreenAlien, 200},
        {TutorialStages::kAddWhiteAlien, 210},
        {TutorialStages::kCoolWhiteAlienItem, 220},
        {TutorialStages::kCheckWhiteAlienItem, 230},
        {TutorialStages::kGoToLevelWithWhiteAlien, 240},
    };
    return entries;
}

int TutorialStageTable::Number(const std::string& name) {
    for (const auto& [stage, number] : Entries())
        if (stage == name) return number;
    // Cannot be mistaken for a stage, since the table's numbers start at 10.
    return -1;
}

std::string TutorialStageTable::Name(int number) {
    // Needs an exact match: 55 gives "TutorialDownJump", while 0 or 57 matches no row and gives
    // empty text.
    for (const auto& [stage, n] : Entries())
        if (n == number) return stage;
    return {};
}
