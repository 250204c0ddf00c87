#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

/// The skill badge of a try with a skill alien: it shows in the middle of the screen, flies to
/// the HUD skill panel and stays there as a small icon. Sits on the game screen's skill container.
class AlienSkillLogic : public engine::Component {
public:
    static inline const std::string kBadgePath = "UI/GameScreen/AlienSkill/alien_skill_";
    static inline const std::string kSmallSuffix = "_small";
    static inline const std::string kBadgeTemplate = "AlienSkillAnim";
    static inline const std::string kSlowmobiusBadgeTemplate = "AlienSlowmobiusSkillAnim";
    static inline const std::string kSlowmobiusBadgeAnim = "AlianActivateSlowmobiusSkillAnim";

    engine::Ref<engine::Entity> SkillPanelBackObj;
    engine::Ref<engine::Entity> SkillPanelItemObj;
    std::string AlienSkillAnimPref = kBadgeTemplate;
    std::string AlienSlowmobiusSkillAnimPref = kSlowmobiusBadgeTemplate;
    engine::Ref<engine::Entity> AlienSkillMoveTemplateObj;
    engine::Ref<engine::Entity> alienSkillAnimObj;

    void Start() override;

    /// Hides the panel; with a skill alien, shows the badge and flies it to the panel.
    void UpdateStateAlienSkillsItem();
    /// The panel icon of that skin (-1 keeps it), panel shown or hidden.
    void PanelAlienSkillsUpdate(bool isActive, int curPlayerSkin);
    /// The badge of the current skin, from the middle of the screen to the panel icon.
    engine::Entity* CreateAlienItemSkillObj(engine::Entity* inversePosObj, int order, float speedCorrect);
    void AlienSkillOnFinishMoveCallbackHandler(engine::Entity& flyObj);

    /// A badge of template `pref` at the origin showing the skill picture of `skin`, drawn at
    /// `order`; null (logged) when the template gives nothing.
    static engine::Entity* SpawnBadge(const std::string& pref, int skin, int order);
    /// Builds the panel and its landing place under the skill container.
    static AlienSkillLogic& Build(engine::Entity& skillCnt);
    /// Registers the two badge templates and their clips.
    static void RegisterTemplates();
    /// The skill container's component of the current game screen, or null.
    static AlienSkillLogic* Current();

private:
    engine::Routine CoroutineShowBadge();
};

/// On a badge: the image that shows the skill picture.
class AlienSkillMoveObj : public engine::Component {
public:
    engine::Ref<engine::Entity> SkillIconObj;
    void SetCurrentSkillIcon(const std::string& sprite);
};
