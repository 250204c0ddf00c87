/*
 * Holds the tutorial stage names as shared string constants, which TutorialStageTable pairs with
 * numbers. The texts act as lookup keys, so changing one makes a name stored earlier unknown to
 * TutorialStageTable::Number.
 */
#pragma once

#include <string>

/// The tutorial stages' names, spelled as the save and the tutorial table hold them.
namespace TutorialStages {
// Being inline, each string is one object however many source files include this header. They are
// built during static initialization, so another global's initializer must not read them before
// that.
inline const std::string kHelloWorld = "TutorialHelloWorld";
inline const std::string kLookGoal = "TutorialLookGoal";
inline const std::string kReadyToGo = "TutorialReadyToGo";
inline const std::string kFirstTap = "TutorialFirstTap";
inline const std::string kSecondTap = "TutorialSecondTap";
inline const std::string kDownJump = "TutorialDownJump";
// The text has "Loose" where the constant has Lose. Number compares whole texts, so
// "TutorialLoseTriggerBorder" would return -1 instead of 56.
inline const std::string kLoseTriggerBorder = "TutorialLooseTriggerBorder";
inline const std::string kBorderShow = "TutorialBorderShow";
inline const std::string kBorderAiming = "TutorialBorderAiming";
inline const std::string kBorderGlide = "TutorialBorderGlide";
inline const std::string kStartDiary = "TutorialStartDiary";
inline const std::string kMoveDiaryOnPanel = "TutorialMoveDiaryOnPanel";
inline const std::string kTapToOpenDiary = "TutorialTapToOpenDiary";
inline const std::string kAddRedAlien = "TutorialAddRedAlien";
inline const std::string kCheckRedAlienItem = "TutorialCheckRedAlienItem";
inline const std::string kGoToLevelWithRedAlien = "TutorialGoToLevelWithRedAlien";
// The two daily quest stages are numbered 146 and 147, between the red alien's last stage (140)
// and the turquoise alien's first (150).
inline const std::string kMoveDailyQuestBtnOnPanel = "TutorialMoveDailyQuestBtnOnPanel";
inline const std::string kTapToDailyQuestBtn = "TutorialTapToDailyQuestBtn";
inline const std::string kAddTurquoiseAlien = "TutorialAddTurquoiseAlien";
inline const std::string kCheckTurquoiseAlienItem = "TutorialCheckTurquoiseAlienItem";
inline const std::string kGoToLevelWithTurquoiseAlien = "TutorialGoToLevelWithTurquoiseAlien";
inline const std::string kMoveDailyRewardBtnOnPanel = "TutorialMoveDailyRewardBtnOnPanel";
inline const std::string kTapToDailyRewardBtn = "TutorialTapToDailyRewardBtn";
inline const std::string kAddGreenAlien = "TutorialAddGreenAlien";
inline const std::string kCheckGreenAlienItem = "TutorialCheckGreenAlienItem";
inline const std::string kGoToLevelWithGreenAlien = "TutorialGoToLevelWithGreenAlien";
inline const std::string kAddWhiteAlien = "TutorialAddWhiteAlien";
inline const std::string kCoolWhiteAlienItem = "TutorialCoolWhiteAlienItem";
inline const std::string kCheckWhiteAlienItem = "TutorialCheckWhiteAlienItem";
// Last in the chain, number 240. A stage added here also needs a row in
// TutorialStageTable::Entries, or Number returns -1 for it.
inline const std::string kGoToLevelWithWhiteAlien = "TutorialGoToLevelWithWhiteAlien";
} // namespace TutorialStages
