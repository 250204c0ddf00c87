#pragma once

/// Whether a tutorial runs now. The tutorial sets them; the level and the map, which sit below
/// it, only read them (and the level lowers the stage flag when a hint ends).
struct TutorialFlags {
    static inline bool isTutorialActive = false;
    static inline bool isDynamicTutorialActive = false;
    static inline bool isDynamicTutorialStageActive = false;
    /// The tutorial level is being played; the field clears it at its third passthrough.
    static inline bool isTutorialLvl = false;
};
