#pragma once

/// Save keys whose stored letters are misspelt: old saves, the exports and the dashboard hold
/// them as written, so the text stays and the code names them by these.
namespace SaveKeys {
inline constexpr const char* kActiveChallenge = "activeChalenge";
inline constexpr const char* kAlienSpent = "alianSpent";
inline constexpr const char* kCoinGiftCollect = "cointGiftCollect";
inline constexpr const char* kPreviousScreen = "previusScreen";
} // namespace SaveKeys
