#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"

#include <string>

/// Asks a new player to accept the privacy policy in a native alert; in its second form the
/// policy and contact page of the options menu, fading through the CommonDialog on its object.
class PolicyAcceptDialog : public engine::Component {
public:
    static constexpr int kNeutralButton = -3;
    static constexpr int kPositiveButton = -1;

    /// Builds the options-menu page (hidden) under `parent`.
    static PolicyAcceptDialog& CreateOptionPolicyDialog(engine::Entity& parent);

    /// The alert: accept (neutral) or terms of service (positive); either button closes it.
    void OpenPolicyAcceptDialog();
    void AcceptHandler();
    /// Opens the terms page and asks again while the policy is not accepted.
    void TermsOfServiceClickHandler();
    void OpenOptionPolicyDialog();
    void CloseOptionPolicyDialog();
    /// Opens the engine analytics' personal-data page once its address arrives.
    void GDPRConsentClickHandler();
    void OnURLReceived(const std::string& urlWithToken);
    void ContactUsClickHandler();
};
