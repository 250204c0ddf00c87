#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

namespace engine {
class Text;
}
class SelectorCntLogic;

/// The map's star counter. It shows the saved balance less the stars still flying in from
/// level buttons (never more than the balance), and counts down while stars fly to a chest.
class SelectorStarPanelLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> starsCounterObj; ///< carries the counter's Text
    engine::Ref<engine::Entity> selStarIconObj;  ///< start of star flights to a chest
    engine::Ref<SelectorCntLogic> _selectorCntLogic;
    int removeStarAmount = 0;
    int removeStarCount = 0;
    int removeWeight = 0;
    int addStarCount = 0;
    int countNewStar = 0;
    /// Set by InitSelStarPanelForAdded; later fly-ins (pages built while scrolling) register
    /// themselves.
    bool isInitForAdded = false;

    /// Stars of the live level slots that started flying in.
    int GetCountStarToNeedAdd() const;
    void InitSelStarPanelForAdded();
    /// Shows the counter.
    void UpdateSelStarPanel();
    /// One star has arrived.
    void UpdateAddedStarCount();
    /// A fly-in started on a page built after the counter was set up.
    void RegisterNewStarFlight();
    void InitSelStarPanelForRemoved(int remStarCount, int weight);
    void UpdateRemovedStarCount();

    /// The number the counter shows now.
    int ShownCount() const;
    static int SavedStars();
};
