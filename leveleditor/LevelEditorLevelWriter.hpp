#pragma once

#include "engine/Json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Entity;
}
class LevelEditorLoadLevel;

/// Builds the level file from the editor's field as it is shown: each row and item starts from
/// the record it was loaded from (or its template's) and takes the author's edits on top.
class LevelEditorLevelWriter {
public:
    /// `content` holds the rows shown; new keys take ids after `keyIndex`, which is advanced.
    LevelEditorLevelWriter(LevelEditorLoadLevel& loader, engine::Entity& content, int& keyIndex);

    /// The level file of the loaded level with the field's rows, the three task texts and the
    /// coin count shown; nullopt with error() saying why when a value cannot be written.
    std::optional<engine::Json> BuildLevelFile(const std::string (&taskText)[3], int coinsCount);
    const std::string& error() const { return error_; }

private:
    std::optional<engine::Json> BuildRowRecord(engine::Entity& row, bool openSpace, double& startAngle, bool& hasStart);
    std::optional<engine::Json> BuildItemRecord(engine::Entity& item, engine::Entity& row,
                                                const engine::Json& rowRecord, bool openSpace);
    engine::Json BorderRecords(const std::vector<engine::Entity*>& left, const std::vector<engine::Entity*>& right,
                               const engine::Json& source, const std::string& sprite);
    void Fail(const std::string& why);

    LevelEditorLoadLevel& loader_;
    engine::Entity& content_;
    int& keyIndex_;
    std::string error_;
};
