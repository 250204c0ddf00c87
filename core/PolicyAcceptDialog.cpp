/*
 * Shows the privacy policy as a native alert with two buttons. Accepting records the choice and
 * reports it as a statistics event; the terms button opens the web page and shows the alert again
 * until the policy is accepted. The remaining methods serve the options page, which is this
 * component's own object switched on and off.
 */
#include "core/PolicyAcceptDialog.hpp"

#include "core/GameSettings.hpp"
#include "core/LocalizationManager.hpp"
#include "core/UserDataManager.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/GameObject.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/NativeAlert.hpp"

namespace {
// Gives the key itself when there is no localization manager yet.
std::string L(const std::string& key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}
constexpr int kNeutralButton = -3;
constexpr int kPositiveButton = -1;
} // namespace

void PolicyAcceptDialog::OpenPolicyAcceptDialog() {
    // The callbacks run when a button is tapped, by which time this component may be gone; the Ref
    // lets them check that first.
    engine::Ref<PolicyAcceptDialog> self(this);
    engine::NativeAlert::Show(L("policyDialogWelcomeLbl"), L("policyDialogLbl"),
                              {{L("policyDialogAcceptLbl"), [self] { if (self) self->AcceptHandler(); }, kNeutralButton},
                               {L("policyDialogTermsOfServiceLbl"),
                                [self] { if (self) self->TermsOfServiceClickHandler(); }, kPositiveButton}});
}

void PolicyAcceptDialog::AcceptHandler() {
    // Each manager is optional: without it, its step is skipped and the other still runs.
    if (UserDataManager::instance) UserDataManager::instance->SetPrivacyPolicyAccet(true);
    if (StatisticsManager::instance) StatisticsManager::instance->FirstInterectionEvent("PolicyAccept");
}

void PolicyAcceptDialog::TermsOfServiceClickHandler() {
    engine::Shell::OpenUrl(GameSettings::Get().termOfUseLink);
    // The player cannot leave the alert without accepting.
    if (!UserDataManager::instance || !UserDataManager::instance->IsPrivacyPolicyAccet()) OpenPolicyAcceptDialog();
}

void PolicyAcceptDialog::OpenOptionPolicyDialog() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void PolicyAcceptDialog::CloseOptionPolicyDialog() { gameObject().SetActive(false); }

void PolicyAcceptDialog::GDPRConsentClickHandler() {}

void PolicyAcceptDialog::ContactUsClickHandler() {
    engine::Shell::OpenUrl(GameSettings::Get().siteLink);
    if (UserDataManager::instance) UserDataManager::instance->SendSaveToTelegramm("ContactUs");
}
