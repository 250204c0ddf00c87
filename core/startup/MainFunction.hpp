#pragma once

#include "engine/Component.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// Bootstrap on the screen root of the title, map and level scenes: fixes the culture,
/// measures the screen, creates the missing managers in their fixed order, and turns the
/// back key into the current screen's exit dialog each frame.
class MainFunction : public engine::Component {
public:
    // Manager templates, in creation order (template names registered by each subsystem).
    std::string resourceManagerPref = "ResourceManager";
    std::string progressAnalyticsPref = "ProgressAnalyticsManager";
    std::string statisticsManagerPref = "StatisticsManager";
    std::string remoteConfigManagerPref = "RemoteConfigManager";
    std::string balanceManagerPref = "BalanceManager";
    std::string userDataManagerPref = "UserDataManager";
    std::string userSkinManagerPref = "UserSkinManager";
    std::string localizationManagerPref = "LocalizationManager";
    std::string audioManagerPref = "AudioManager";
    std::string tutorialManagerPref = "TutorialManager";
    std::string adNetworkManagerPref = "AdNetworkManager";
    std::string notificationManagerPref = "NotificationManager";
    std::string fadeManagerPref = "FadeManager";
    std::string dailyQuestManagerPref = "DailyQuestManager";
    std::string dailyRewardManagerPref = "DailyRewardManager";
    std::string dialogManagerPref = "DialogManager";
    float minWideScreenRatio = 1.5f;
    bool isWidescreenDevice = false;

    /// The subsystem that owns a manager tells how to see whether its instance exists.
    static void RegisterInstanceCheck(const std::string& templateName, std::function<bool()> exists);
    /// What the back key does on a screen, by screen-root tag.
    static void RegisterBackKeyHandler(const std::string& screenTag, std::function<void()> handler);

    void OnCreate() override;
    void Update() override;

    /// 768 divided by the screen height in pixels.
    float GetScreenScale() const;
    void SetScreenSize() {}

    /// The creation order as (template, object name) rows; row 2 makes two objects.
    std::vector<std::string> ManagerCreationOrder() const;

private:
    void CreateManagerIfMissing(const std::string& templateName);
    static std::map<std::string, std::function<bool()>>& InstanceChecks();
    static std::map<std::string, std::function<void()>>& BackKeyHandlers();
};
