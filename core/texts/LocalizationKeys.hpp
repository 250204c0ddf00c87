/*
 * Gathers the table keys as constants, so a mistyped name fails to compile, where a mistyped
 * literal would only show up on screen. LocalizationManager::GetLocalizedValue finds a key by
 * exact match, letter case included, and returns its missing-text marker for a key the table does
 * not hold.
 */
#pragma once

#include <string>

/// Localization keys of the core dialogs, spelled as the table holds them.
namespace LocKeys {
// A changed value needs the same change in the first cell of the table's row; the constant's name
// is free to change along with its users.
inline const std::string kLostProgressIfExit = "lostProgressIfExitLbl";
inline const std::string kExitGameDialog = "exitGameDialogLbl";
inline const std::string kAlienUnlockToLevelInfoDialog = "alienUnlockToLevelInfoDialogLbl";
inline const std::string kAlienUnlockToUpdateInfoDialog = "alienUnlockToUpdateInfoDialogLbl";
inline const std::string kNeedUpdateDialog = "needUpdateDialogLbl";
inline const std::string kNoInternetConnectionInfoDialog = "noInternetConnectionInfoDialogLbl";

inline const std::string kPolicyDialogWelcome = "policyDialogWelcomeLbl";
inline const std::string kPolicyDialog = "policyDialogLbl";
inline const std::string kPolicyDialogAccept = "policyDialogAcceptLbl";
inline const std::string kPolicyDialogTermsOfService = "policyDialogTermsOfServiceLbl";

// Button and page texts of the dialogs' layouts.
inline const std::string kExitBtn = "exitBtnLbl";
inline const std::string kNoBtn = "noBtnLbl";
inline const std::string kOkBtn = "okBtnLbl";
inline const std::string kUpdateBtn = "updateBtnLbl";
inline const std::string kRateUsDialogTitle = "rateUsDialogTitleLbl";
inline const std::string kRateUsDialog = "rateUsDialogLbl";
inline const std::string kRateUsLikeBtn = "rateUsLikeBtnLbl";
inline const std::string kRateUsDislikeBtn = "rateUsDislikeBtnLbl";
inline const std::string kOptionPolicyDialogTitle = "optionPolicyDialogTitleLbl";
inline const std::string kGdprConsentBtn = "gdprConsentBtnLbl";
inline const std::string kContactUsBtn = "contactUsBtnLbl";
inline const std::string kTermsOfUseBtn = "termsOfUseBtnLbl";
} // namespace LocKeys
