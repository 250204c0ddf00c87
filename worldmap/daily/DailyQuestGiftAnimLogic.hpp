#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Image.hpp"

#include <string>

/// The gift that flies from the daily-quest dialog to the middle of the screen before it bursts.
class DailyQuestGiftAnimLogic : public engine::Component {
public:
    engine::Ref<engine::Image> _giftIconImg;

    void SetCurrentGiftIcon(const std::string& sprite);
};
