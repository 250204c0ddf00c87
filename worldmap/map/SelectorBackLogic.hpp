#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

namespace engine {
class Image;
}

/// A page background that can show one of several pictures.
class SelectorBackLogic : public engine::Component {
public:
    std::vector<std::string> selBacksSpr;
    engine::Ref<engine::Image> backImage;

    /// Shows selBacksSpr[index]; an index outside the list changes nothing.
    void SetCorrectBack(int index);
};
