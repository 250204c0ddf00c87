#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
}
class DiaryDialog;

/// One tab button of the diary: its picture, its new-page mark and its click.
class DiaryTabLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> checkObj;
    std::string spriteName = "story_tabs";
    std::string tabsType = "Story";
    /// The dialog this tab belongs to (its own copy on the level screen).
    engine::Ref<DiaryDialog> _diaryDialog;

    void DiaryBtnClickHandler();
    /// The tab's picture by state; the button works only while the tab is not active.
    void DiaryTabSetActive(bool isActive);
    void DiaryTabUpdateCheckState(bool isActive);
    /// Takes sprite and tab name from the button object's name.
    void DiaryTabSetCorrectSprite();
};
