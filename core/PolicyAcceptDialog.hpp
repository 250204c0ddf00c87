#pragma once

#include "engine/Component.hpp"

/// Asks a new player to accept the privacy policy in a native alert; in its second form the
/// policy and contact page of the options menu.
class PolicyAcceptDialog : public engine::Component {
public:
    void OpenPolicyAcceptDialog();
    void AcceptHandler();
    void TermsOfServiceClickHandler();
    void OpenOptionPolicyDialog();
    void CloseOptionPolicyDialog();
    void GDPRConsentClickHandler();
    void ContactUsClickHandler();
};
