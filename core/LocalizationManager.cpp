/*
 * Looks texts up by key in a built-in English table. The form with arguments starts from the plain
 * lookup and then fills the placeholders, so an unknown key comes back as itself in both.
 */
#include "core/LocalizationManager.hpp"

#include "core/ManagerRule.hpp"

#include <map>

namespace {
// Built on the first call and kept for the whole run, so handing out a reference is fine.
const std::map<std::string, std::string>& Builtin() {
    static const std::map<std::string, std::string> texts = {
        {"policyDialogWelcomeLbl", "Welcome to Orbitrun!"},
        {"policyDialogLbl", "Please read and accept our privacy policy and terms of service to play."},
        {"policyDialogAcceptLbl", "Accept"},
        {"policyDialogTermsOfServiceLbl", "Terms of service"},
        {"playBtnLbl", "Play"},
        {"exitGameDialogLbl", "Do you really want to leave the game?"},
        {"lostProgressIfExitLbl", "If you leave now, the progress of this level is lost."},
        {"needUpdateDialogLbl", "A new version of the game is available. Please update."},
        {"noInternetConnectionInfoDialogLbl", "No internet connection."},
        {"alienUnlockToLevelInfoDialogLbl", "This alien unlocks at level %s."},
        {"alienUnlockToUpdateInfoDialogLbl", "This alien comes with the next update."},
    };
    return texts;
}
} // namespace

void LocalizationManager::Awake() { RegisterManagerInstance(this, instance); }
void LocalizationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    auto it = Builtin().find(key);
    return it == Builtin().end() ? key : it->second;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, const std::vector<std::string>& args) const {
    std::string text = GetLocalizedValue(key);
    std::size_t pos = 0;
    // The search goes on behind each inserted text, so a "%s" inside an argument is not filled in
    // turn. "%s of %s" with 3 and 10 gives "3 of 10". Spare arguments are ignored, and
    // placeholders without an argument stay in the text.
    for (const auto& a : args) {
        pos = text.find("%s", pos);
        if (pos == std::string::npos) break;
        text.replace(pos, 2, a);
        pos += a.size();
    }
    return text;
}
