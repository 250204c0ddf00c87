/*
 * Sets the locale, measures the screen and spawns the managers when the screen root is created,
 * then routes the back key on each update. Other code fills two static registries: instance
 * checks, which keep a manager that already exists from being spawned again, and back-key
 * handlers, looked up by the screen root's tag. A check has to be registered before OnCreate runs
 * to count there.
 */
#include "core/startup/MainFunction.hpp"

#include "core/startup/ScreenNames.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"

#include <clocale>
#include <locale>

std::map<std::string, std::function<bool()>>& MainFunction::InstanceChecks() {
    // Built on the first call, so a registration made during another file's static initialisation
    // finds a ready map.
    static std::map<std::string, std::function<bool()>> checks;
    return checks;
}

std::map<std::string, std::function<void()>>& MainFunction::BackKeyHandlers() {
    static std::map<std::string, std::function<void()>> handlers;
    return handlers;
}

void MainFunction::RegisterInstanceCheck(const std::string& templateName, std::function<bool()> exists) {
    InstanceChecks()[templateName] = std::move(exists);
}

void MainFunction::RegisterBackKeyHandler(const std::string& screenTag, std::function<void()> handler) {
    BackKeyHandlers()[screenTag] = std::move(handler);
}

std::vector<std::string> MainFunction::ManagerCreationOrder() const {
    return {resourceManagerPref,     progressAnalyticsPref, statisticsManagerPref,  balanceManagerPref,
            remoteConfigManagerPref, userDataManagerPref,   userSkinManagerPref,    localizationManagerPref,
            audioManagerPref,        tutorialManagerPref,   adNetworkManagerPref,   notificationManagerPref,
            fadeManagerPref,         dailyQuestManagerPref, dailyRewardManagerPref, dialogManagerPref};
}

// A name with no registered check counts as missing and is spawned. A name without a template is
// logged and skipped, and the loop in OnCreate goes on.
void MainFunction::CreateManagerIfMissing(const std::string& templateName) {
    auto it = InstanceChecks().find(templateName);
    if (it != InstanceChecks().end() && it->second()) return;
    if (!engine::Templates::Has(templateName)) {
        engine::Log::Warning("no template for manager " + templateName);
        return;
    }
    engine::Entity* obj = engine::Templates::Spawn(templateName);
    if (obj) obj->SetName(templateName);
}

void MainFunction::OnCreate() {
    // Numbers and dates must format and parse alike on every machine.
    std::setlocale(LC_ALL, "C");
    // setlocale covers the C functions; this covers C++ streams, which take the global locale when
    // they are constructed.
    std::locale::global(std::locale::classic());

    // Height over width, the width held to at least 1 against division by zero: 1080 wide by 1920
    // high gives 1.78, above the default 1.5.
    float ratio = static_cast<float>(engine::Screen::height) / static_cast<float>(std::max(engine::Screen::width, 1));
    if (ratio > minWideScreenRatio) isWidescreenDevice = true;

    // Each manager sets itself up while it is created, so this order is the dependency order:
    // the save is loaded and migrated before the skins, texts, sounds and tutorial read it.
    for (const std::string& name : ManagerCreationOrder()) CreateManagerIfMissing(name);
}

void MainFunction::Update() {
    if (!engine::Input::backKey()) return;
    engine::Entity* root = engine::Entity::Find(ScreenNames::kScreenRootName);
    if (!root) return;
    auto it = BackKeyHandlers().find(root->tag());
    if (it != BackKeyHandlers().end() && it->second) it->second();
}

// A height of 1536 gives 0.5; a height of 0 is taken as 1.
float MainFunction::GetScreenScale() const { return 768.f / static_cast<float>(std::max(engine::Screen::height, 1)); }
