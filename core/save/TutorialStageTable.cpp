#include "core/save/TutorialStageTable.hpp"

const std::vector<std::pair<std::string, int>>& TutorialStageTable::Entries() {
    static const std::vector<std::pair<std::string, int>> entries = {
        {"TutorialHelloWorld", 10},
        {"TutorialLookGoal", 20},
        {"TutorialReadyToGo", 30},
        {"TutorialFirstTap", 40},
        {"TutorialSecondTap", 50},
        {"TutorialDownJump", 55},
        {"TutorialLooseTriggerBorder", 56},
        {"TutorialBorderShow", 60},
        {"TutorialBorderAiming", 70},
        {"TutorialBorderGlide", 80},
        {"TutorialStartDiary", 90},
        {"TutorialMoveDiaryOnPanel", 100},
        {"TutorialTapToOpenDiary", 110},
        {"TutorialAddRedAlien", 120},
        {"TutorialCheckRedAlienItem", 130},
        {"TutorialGoToLevelWithRedAlien", 140},
        {"TutorialMoveDailyQuestBtnOnPanel", 146},
        {"TutorialTapToDailyQuestBtn", 147},
        {"TutorialAddTurquoiseAlien", 150},
        {"TutorialCheckTurquoiseAlienItem", 160},
        {"TutorialGoToLevelWithTurquoiseAlien", 170},
        {"TutorialMoveDailyRewardBtnOnPanel", 176},
        {"TutorialTapToDailyRewardBtn", 177},
        {"TutorialAddGreenAlien", 180},
        {"TutorialCheckGreenAlienItem", 190},
        {"TutorialGoToLevelWithGreenAlien", 200},
        {"TutorialAddWhiteAlien", 210},
        {"TutorialCoolWhiteAlienItem", 220},
        {"TutorialCheckWhiteAlienItem", 230},
        {"TutorialGoToLevelWithWhiteAlien", 240},
    };
    return entries;
}

int TutorialStageTable::Number(const std::string& name) {
    for (const auto& [stage, number] : Entries())
        if (stage == name) return number;
    return -1;
}

std::string TutorialStageTable::Name(int number) {
    for (const auto& [stage, n] : Entries())
        if (n == number) return stage;
    return {};
}
