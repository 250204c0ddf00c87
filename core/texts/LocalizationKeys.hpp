#pragma once

#include <string>

/// Localization keys of the core dialogs, spelled as the table holds them.
namespace LocKeys {
inline const std::string lostProgressIfExit = "lostProgressIfExitLbl";
inline const std::string exitGameDialog = "exitGameDialogLbl";
inline const std::string alienUnlockToLevelInfoDialog = "alienUnlockToLevelInfoDialogLbl";
inline const std::string alienUnlockToUpdateInfoDialog = "alienUnlockToUpdateInfoDialogLbl";
inline const std::string needUpdateDialog = "needUpdateDialogLbl";
inline const std::string noInternetConnectionInfoDialog = "noInternetConnectionInfoDialogLbl";

inline const std::string policyDialogWelcome = "policyDialogWelcomeLbl";
inline const std::string policyDialog = "policyDialogLbl";
inline const std::string policyDialogAccept = "policyDialogAcceptLbl";
inline const std::string policyDialogTermsOfService = "policyDialogTermsOfServiceLbl";

// Button and page texts of the dialogs' layouts.
inline const std::string exitBtn = "exitBtnLbl";
inline const std::string noBtn = "noBtnLbl";
inline const std::string okBtn = "okBtnLbl";
inline const std::string updateBtn = "updateBtnLbl";
inline const std::string rateUsDialogTitle = "rateUsDialogTitleLbl";
inline const std::string rateUsDialog = "rateUsDialogLbl";
inline const std::string rateUsLikeBtn = "rateUsLikeBtnLbl";
inline const std::string rateUsDislikeBtn = "rateUsDislikeBtnLbl";
inline const std::string optionPolicyDialogTitle = "optionPolicyDialogTitleLbl";
inline const std::string gdprConsentBtn = "gdprConsentBtnLbl";
inline const std::string contactUsBtn = "contactUsBtnLbl";
inline const std::string termsOfUseBtn = "termsOfUseBtnLbl";
} // namespace LocKeys
