#pragma once

#include "engine/Component.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Entity;
}

/// The one table of aliens (number, name, skill name) and their pictures by pose number.
/// Holds the player's current picture table; pictures of any other alien are looked up
/// without touching it, so a tile or a dialog never changes what the player wears.
class UserSkinManager : public engine::Component {
public:
    using SpriteTable = std::vector<std::string>;

    /// Name to number, in table order (0 "yellowAlien" … 6 "violetAlien").
    static const std::vector<std::pair<std::string, int>>& alienType();
    /// Skill names by alien number ("default", "warrior", "magnitto", …).
    static const std::vector<std::string>& alienSkills();
    /// Multi-sprite textures in "PlayerSkins/", one per alien in alien order.
    static const std::vector<std::string>& textureSkinTbl();
    static inline const std::string kSkinTexturePath = "PlayerSkins/";
    /// Objects with this tag show a pose on their picture and on their mask alike.
    static inline const std::string kSpriteMaskTag = "SpriteMaskImg";
    /// Poses every picture table holds (the callers use 0 to 6).
    static constexpr int kPoseCount = 7;

    // Picture tables of the five skill aliens; entry k is pose k. Filled with the built-in
    // pictures; a template may replace them before OnCreate.
    SpriteTable yellowAlienSpr = DefaultPictureTable(0);
    SpriteTable redAlienSpr = DefaultPictureTable(1);
    SpriteTable turquoiseAlienSpr = DefaultPictureTable(2);
    SpriteTable greenAlienSpr = DefaultPictureTable(3);
    SpriteTable whiteAlienSpr = DefaultPictureTable(4);

    static inline UserSkinManager* instance = nullptr;
    /// The player's current picture table (one for the whole program).
    static inline SpriteTable curSpriteSkinTbl;
    /// The alien whose table is current; -1 before any was loaded.
    static inline int curSkinTableAlien = -1;
    /// The pose last put on the player.
    static inline int curSkinIndex = 0;

    /// Registers as instance (a second manager removes its object), survives scene changes and
    /// makes the player's current skin current.
    void OnCreate() override;
    void OnDestroy() override;

    /// The name of alien number `curType`; empty when the table has none.
    static std::string GetAlienNameByType(int curType);
    /// The number of an alien name; -1 when unknown.
    static int GetAlienTypeByName(const std::string& name);
    /// The skill name of an alien; empty outside the table.
    static std::string GetAlienSkillByType(int curType);
    /// Makes that alien's table the player's current one (0…4); other numbers keep it.
    static void LoadCurrentPlayerTexture(int curPlayerTypeIndex);
    /// LoadCurrentPlayerTexture of the save's current skin.
    static void ActivateNewSkinType();
    /// The pictures of alien `alienIndex` (empty for an alien without pictures). The player's
    /// current table is left alone.
    static SpriteTable GetSkinsSprites(int alienIndex);
    /// Puts pose `skinIndex` of the player's current table on `curObj` and remembers the pose.
    /// An empty current table is first loaded from the current skin's texture. A pose outside
    /// the table is logged and the object keeps its picture. False when nothing was put.
    static bool SetNewSkinTypeIndexForUser(int skinIndex, engine::Entity& curObj);
    /// Puts pose `skinIndex` of alien `alienIndex` on `curObj` without touching the player's
    /// table or pose. False (picture kept) for an alien without pictures or a pose out of range.
    static bool SetAlienPoseOnObject(int alienIndex, int skinIndex, engine::Entity& curObj);
    /// Destroys the obstacle that ended the try, with the red alien's kill effect, when play
    /// resumes; planets, borders and other tags are left alone.
    static void ActivateKillObstacleOnRespawn(engine::Entity* obstacleObj);

    /// The built-in picture names of an alien ("alien_red_pose3"); empty without pictures.
    static SpriteTable DefaultPictureTable(int alienIndex);
    /// Registers the built-in pose pictures (the fail pose is crossed out).
    static void RegisterPictures();

private:
    /// The table of a skill alien: the instance's when there is one, else the built-in one.
    static const SpriteTable* PictureTable(int alienIndex);
    static void PutSprite(engine::Entity& obj, const std::string& sprite);
};
