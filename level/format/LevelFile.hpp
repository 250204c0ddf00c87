#pragma once

#include "core/data/Utils.hpp"
#include "engine/Json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

/// A level as the level file describes it, every key read with its default. Built by
/// LevelFileReader from a document that LevelFileValidator accepted; `raw` keeps each row as
/// written for the components that read their own keys.
struct LevelFile {
    struct Point {
        float x = 0, y = 0;
    };
    struct BorderEntry {
        std::string tag;     ///< "LeftBorder" or "RightBorder"
        std::string pattern; ///< one character per 96-high tile, bottom first: '#' solid, '-' open
        std::string sprite;  ///< the solid tiles' picture set
    };
    struct AsteroidEntry {
        Point offset;
        float scale_index = 0;
        float angle = 0;
        int direction = 0; ///< 1 or -1
        std::string type;  ///< "stone"; anything else is an ice asteroid
    };
    /// An obstacle, coin group or key; only the keys of its tag are meaningful.
    struct AdditionalItem {
        std::string tag;
        // ObstacleMrGreen
        Point offset_dot_1, offset_dot_2;
        float speed = 0;
        // ObstacleTulip, ObstacleNet, ObstacleCrystal
        float scale = 0;
        float offset_speed = 0;
        Point offset_pos;
        float angle = 0;
        std::string type;                  ///< crystal "purple"/"green"; coins "Coin"
        std::string parent = "LeftBorder"; ///< crystal stand
        int asteroid_index = 0;
        // ObstacleLightning
        std::vector<Point> points;
        float light_time = 0;
        float delay_cycle = 0;
        bool looped = false;
        // CoinsLine, CoinsCircle, CoinsField
        Point anchor_pos, finish_offset, delta_pos;
        std::string pattern;                  ///< CoinsLine, CoinsCircle
        std::vector<std::string> patternRows; ///< CoinsField
        float radius_circle = 0;
        int delta_angle = 0;
        float delta_length = 0;
        // Key
        std::string id;
        Point position;
        engine::Json raw;
    };
    struct ObjectRow {
        std::string tag;
        bool hasPosition = false;
        Point position;
        std::string sprite;
        float scale_index = 0;
        float rotate_speed = 0;
        float start_rotate = 0;
        float start_rotate_speed = 0;
        std::optional<float> arrived_rotate_speed;
        float timer = 0;
        std::vector<BorderEntry> borders;
        std::vector<AdditionalItem> additional;
        // Asteroid fields
        float height_field = 0;
        std::vector<AsteroidEntry> asteroids;
        int rotate_speed_min = 0, rotate_speed_max = 0;
        // Sector rows of checkpoint levels
        int section_count = 0;
        engine::Json raw;
    };

    Utils::LevelType level_type = Utils::LevelType::Level;
    int coins_in_level = 0;
    std::array<float, 3> tasks{0, 0, 0};
    float player_start_rotate = 0;
    std::vector<ObjectRow> objects;
    /// Element 0 of the file as written.
    engine::Json raw = engine::Json::object();
};
