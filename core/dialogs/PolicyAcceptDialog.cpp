/*
 * Asks for consent to the privacy policy through a native alert, and builds an options page whose
 * buttons reach the terms, the personal-data page and the contact site. Both forms share
 * TermsOfServiceClickHandler, which looks at the saved acceptance to decide whether the alert must
 * come back. The page fades through the CommonDialog on its own object, while the alert does not
 * touch that object. Handlers that run later hold a Ref and check it first.
 */
#include "core/dialogs/PolicyAcceptDialog.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/data/GameSettings.hpp"
#include "core/texts/LocalizationKeys.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Log.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/ui/Text.hpp"

namespace {

constexpr float kShowSpeed = 8.f;
constexpr float kHideSpeed = 5.f;

// The alert gets finished strings instead of labels with a SetLocalizationText, so the symbol
// replacement is done by hand: new lines first, then quotes.
std::string L(const std::string& key) {
    return SetLocalizationText::ChangeQuotesSymbol(
        SetLocalizationText::ChangeNewLineSymbol(LocalizationManager::GetLocalizedValue(key)));
}

} // namespace

PolicyAcceptDialog& PolicyAcceptDialog::CreateOptionPolicyDialog(engine::Entity& parent) {
    auto& root = UiFactory::Stretch(parent, "OptionPolicyDialog");
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 900}).entity();
    auto& dlg = root.AddComponent<PolicyAcceptDialog>();
    engine::Ref<PolicyAcceptDialog> self(&dlg);
    // Turns a member function into a button handler. It goes through the Ref, so a tap that
    // arrives after the component is gone does nothing.
    auto call = [self](void (PolicyAcceptDialog::*fn)()) {
        return [self, fn] {
            if (PolicyAcceptDialog* d = self.get()) (d->*fn)();
        };
    };
    auto& title = UiFactory::Label(panel, "TitleLbl", "", 56, {780, 120}, {0, 330});
    title.bestFit = true;
    SetLocalizationText::Attach(title.entity(), LocKeys::kOptionPolicyDialogTitle);
    // Buttons are 130 high and placed 160 apart (130, -30, -190), which leaves a gap of 30; a new
    // one has to keep that step.
    auto button = [&](const std::string& name, const std::string& key, float y, void (PolicyAcceptDialog::*fn)()) {
        UiFactory::LocalizedButton(panel, name, "btn_green", key, {600, 130}, {0, y}, call(fn));
    };
    button("TermsOfUseBtn", LocKeys::kTermsOfUseBtn, 130, &PolicyAcceptDialog::TermsOfServiceClickHandler);
    button("GDPRConsentBtn", LocKeys::kGdprConsentBtn, -30, &PolicyAcceptDialog::GDPRConsentClickHandler);
    button("ContactUsBtn", LocKeys::kContactUsBtn, -190, &PolicyAcceptDialog::ContactUsClickHandler);
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 400},
                          call(&PolicyAcceptDialog::CloseOptionPolicyDialog));
    // Hidden once the whole page is built; OpenOptionPolicyDialog ignores calls while the object
    // is active.
    root.SetActive(false);
    return dlg;
}

void PolicyAcceptDialog::OpenPolicyAcceptDialog() {
    engine::Ref<PolicyAcceptDialog> self(this);
    engine::NativeAlert::Show(L(LocKeys::kPolicyDialogWelcome), L(LocKeys::kPolicyDialog),
                              {{L(LocKeys::kPolicyDialogAccept),
                                [self] {
                                    if (self) self->AcceptHandler();
                                },
                                kNeutralButton},
                               {L(LocKeys::kPolicyDialogTermsOfService),
                                [self] {
                                    if (self) self->TermsOfServiceClickHandler();
                                },
                                kPositiveButton}});
}

void PolicyAcceptDialog::AcceptHandler() {
    // Saved before the hooks run, so that code called from them already reads the policy as
    // accepted.
    UserDataManager::SetPrivacyPolicyAccepted(true);
    if (auto& accepted = CoreHooks::Get().privacyPolicyAccepted) accepted();
    if (auto& event = CoreHooks::Get().firstInteractionEvent) event("PolicyAccept");
}

// Serves both the alert and the options page. While the policy is unaccepted, the alert that the
// tap closed is shown again; after acceptance only the link opens.
void PolicyAcceptDialog::TermsOfServiceClickHandler() {
    engine::Shell::OpenUrl(GameSettings::Get().termOfUseLink);
    // The player cannot leave the alert without accepting.
    if (!UserDataManager::IsPrivacyPolicyAccepted()) OpenPolicyAcceptDialog();
}

void PolicyAcceptDialog::OpenOptionPolicyDialog() {
    if (entity().isActive()) return;
    if (auto* cd = entity().GetComponent<CommonDialog>()) cd->ShowDialog(kShowSpeed);
    else entity().SetActive(true);
}

void PolicyAcceptDialog::CloseOptionPolicyDialog() {
    if (auto* cd = entity().GetComponent<CommonDialog>()) cd->HideDialog(false, kHideSpeed);
    else entity().SetActive(false);
}

void PolicyAcceptDialog::GDPRConsentClickHandler() {
    engine::Ref<PolicyAcceptDialog> self(this);
    // The address arrives by callback. Success needs the component and checks the Ref; failure
    // only logs, so it captures nothing.
    engine::Clients::EngineAnalytics().RequestDataUrl(
        [self](const std::string& url) {
            if (self) self->OnURLReceived(url);
        },
        [](const std::string& error) { engine::Log::Info("PolicyAcceptDialog: no personal-data page: " + error); });
}

void PolicyAcceptDialog::OnURLReceived(const std::string& urlWithToken) {
    if (urlWithToken.empty()) return;
    engine::Shell::OpenUrl(urlWithToken);
}

void PolicyAcceptDialog::ContactUsClickHandler() {
    engine::Shell::OpenUrl(GameSettings::Get().siteLink);
    UserDataManager::SendSaveToTelegram("ContactUs");
}
