#pragma once

#include <string>

/// Build settings of the game: links, account keys and the save salt. Values are fixed per
/// build; the keys are secrets of their accounts and never reach the log.
struct GameSettings {
    /// The program version; the save migration patches up to it.
    std::string gameVersion = "1.2.0";
    std::string siteLink = "https://orbitrun-game.example.com";
    /// Channel A account: 32 and 40 hexadecimal digits.
    std::string progressAnalyticsGameKey = "5c0f4a7e9b2d41c38e6a1f07d4b9c253";
    std::string progressAnalyticsSecretKey = "8e31d07a5f2c49b6a0d47e19c3f58b2a6d90e4c1";
    std::string storeLink = "https://store.example.com/apps/details?id=com.orbitrun.game";
    std::string termOfUseLink = "https://orbitrun-game.example.com/terms";
    /// Salt of the save checksum: 11 characters; must never change, or stored checksums stop matching.
    std::string saveChecksumSalt = "Orb1tRunS4v";
    std::string productName = "Orbitrun";
    /// Address probed to tell whether the device is online (numeric host and port); empty
    /// means no probe, and the game then treats itself as offline.
    std::string networkProbeHost;
    int networkProbePort = 443;
    /// The chat bot that receives crash reports and save files: the service's base address,
    /// the bot's token (a secret: 10 digits, a colon and 35 key characters) and the developers'
    /// chat id. With the token or the chat id empty nothing leaves the machine.
    std::string chatBotBaseUrl = "https://api.telegram.org";
    std::string chatBotToken;
    std::string chatBotChatId;

    /// The cheats panel's look flag: the panel clears it, nothing reads it.
    static inline bool UI = true;

    /// The one settings record of this build.
    static const GameSettings& Get() {
        static const GameSettings settings;
        return settings;
    }
};
