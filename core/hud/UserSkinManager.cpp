/*
 * Keeps the alien tables and puts pose pictures on objects. SetNewSkinTypeIndexForUser draws from
 * the static current table, which LoadCurrentPlayerTexture copies from one alien's pictures, while
 * SetAlienPoseOnObject reads the requested alien's table and leaves that shared state alone. Both
 * check the pose against the table's size and end in PutSprite. PictureTable chooses between a
 * live manager's tables and the built-in ones, so the static calls also work without a manager. A
 * separate call passes certain obstacles to an installed kill effect.
 */
#include "core/hud/UserSkinManager.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprites.hpp"

namespace {

// Aliens 0 to 4 have picture tables; 5 and 6 appear only in the name, skill and texture lists.
constexpr int kSkillAlienCount = 5;
// Must stay below kPoseCount, because RegisterPictures indexes every built-in table with it.
constexpr int kFailPose = 6;

// Indexed by alien number, so the order must match alienType().
const char* const kColourWords[] = {"yellow", "red", "turquoise", "green", "white", "pink", "violet"};

bool InTable(int alien, std::size_t size) { return alien >= 0 && static_cast<std::size_t>(alien) < size; }

} // namespace

const std::vector<std::pair<std::string, int>>& UserSkinManager::alienType() {
    // The numbers here are also positions in alienSkills() and textureSkinTbl(); a new alien has
    // to take the same place in all three.
    static const std::vector<std::pair<std::string, int>> table = {
        {"yellowAlien", 0}, {"redAlien", 1},  {"turquoiseAlien", 2}, {"greenAlien", 3},
        {"whiteAlien", 4},  {"pinkAlien", 5}, {"violetAlien", 6},
    };
    return table;
}

const std::vector<std::string>& UserSkinManager::alienSkills() {
    static const std::vector<std::string> skills = {"default",    "warrior",   "magnitto",   "alchemist",
                                                    "slowmobius", "pinkAlien", "violetAlien"};
    return skills;
}

const std::vector<std::string>& UserSkinManager::textureSkinTbl() {
    static const std::vector<std::string> textures = {
        "player_yellow_skin", "player_red_skin",  "player_turquoise_skin", "player_green_skin",
        "player_white_skin",  "player_pink_skin", "player_violet_skin"};
    return textures;
}

UserSkinManager::SpriteTable UserSkinManager::DefaultPictureTable(int alienIndex) {
    // Alien 1 gives "alien_red_pose0" to "alien_red_pose6"; alien 5 fails the check and gives an
    // empty table.
    if (!InTable(alienIndex, kSkillAlienCount)) return {};
    SpriteTable t;
    for (int pose = 0; pose < kPoseCount; ++pose)
        t.push_back(std::string("alien_") + kColourWords[alienIndex] + "_pose" + std::to_string(pose));
    return t;
}

void UserSkinManager::RegisterPictures() {
    // The keyword rules already draw each alien in its colour; only the fail pose needs a
    // recipe of its own so a lost try reads at a glance.
    for (int alien = 0; alien < kSkillAlienCount; ++alien) {
        const SpriteTable t = DefaultPictureTable(alien);
        // Starts from the recipe the name already has and stores it back under the same name, so
        // only the cross is added.
        engine::PictureSpec fail = engine::Sprites::Recipe(t[kFailPose]);
        fail.crossed = true;
        engine::Sprites::Register(t[kFailPose], fail);
    }
}

void UserSkinManager::OnCreate() {
    // A manager that is turned down leaves here, before it can clear the table the registered one
    // is using.
    if (!RegisterManagerInstance(this, instance)) return;
    RegisterPictures();
    // Drops what an earlier manager left. If the current skin is 5 or 6, the activation below
    // loads nothing, the table stays empty and the first SetNewSkinTypeIndexForUser fills it from
    // a texture sheet.
    curSpriteSkinTbl.clear();
    curSkinTableAlien = -1;
    ActivateNewSkinType();
}

void UserSkinManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

std::string UserSkinManager::GetAlienNameByType(int curType) {
    for (const auto& [name, number] : alienType())
        if (number == curType) return name;
    return {};
}

int UserSkinManager::GetAlienTypeByName(const std::string& name) {
    for (const auto& [n, number] : alienType())
        if (n == name) return number;
    return -1;
}

std::string UserSkinManager::GetAlienSkillByType(int curType) {
    return InTable(curType, alienSkills().size()) ? alienSkills()[static_cast<std::size_t>(curType)] : std::string();
}

const UserSkinManager::SpriteTable* UserSkinManager::PictureTable(int alienIndex) {
    if (!InTable(alienIndex, kSkillAlienCount)) return nullptr;
    if (instance) {
        // The pointer leads into the manager's own field and is good only while the manager lives,
        // so callers copy the table or use it at once. The check above leaves 4 as the only number
        // for the default case.
        switch (alienIndex) {
            case 0: return &instance->yellowAlienSpr;
            case 1: return &instance->redAlienSpr;
            case 2: return &instance->turquoiseAlienSpr;
            case 3: return &instance->greenAlienSpr;
            default: return &instance->whiteAlienSpr;
        }
    }
    // Built once, on the first lookup without a manager. The list must grow with kSkillAlienCount,
    // or the added entries would be empty tables.
    static const SpriteTable builtIn[kSkillAlienCount] = {DefaultPictureTable(0), DefaultPictureTable(1),
                                                          DefaultPictureTable(2), DefaultPictureTable(3),
                                                          DefaultPictureTable(4)};
    return &builtIn[alienIndex];
}

void UserSkinManager::LoadCurrentPlayerTexture(int curPlayerTypeIndex) {
    const SpriteTable* t = PictureTable(curPlayerTypeIndex);
    if (!t) return; // pink, violet or outside the table: the current table stays
    // A copy, so the current table outlives the manager, and later changes to the manager's table
    // show only after another load.
    curSpriteSkinTbl = *t;
    curSkinTableAlien = curPlayerTypeIndex;
}

void UserSkinManager::ActivateNewSkinType() { LoadCurrentPlayerTexture(UserDataManager::GetCurrentSkinIndex()); }

UserSkinManager::SpriteTable UserSkinManager::GetSkinsSprites(int alienIndex) {
    const SpriteTable* t = PictureTable(alienIndex);
    return t ? *t : SpriteTable{};
}

void UserSkinManager::PutSprite(engine::Entity& obj, const std::string& sprite) {
    if (obj.CompareTag(kSpriteMaskTag)) {
        // A masked picture: the picture itself and its mask child show the same pose.
        if (auto* img = obj.GetComponent<engine::Image>()) img->sprite = sprite;
        // Only children with "Mask" in their name follow the pose; other child pictures keep
        // theirs.
        for (auto& child : obj.children())
            if (child->name().find("Mask") != std::string::npos)
                if (auto* img = child->GetComponent<engine::Image>()) img->sprite = sprite;
        return;
    }
    if (auto* img = obj.GetComponent<engine::Image>()) img->sprite = sprite;
}

bool UserSkinManager::SetNewSkinTypeIndexForUser(int skinIndex, engine::Entity& curObj) {
    if (curSpriteSkinTbl.empty()) {
        // No table yet (no manager has run): fall back to the current skin's sheet rather than
        // a texture picked by the pose number.
        int alien = UserDataManager::GetCurrentSkinIndex();
        // The texture list has seven entries, so skins 5 and 6 get their own sheet here although
        // they have no picture table. A number outside 0 to 6 falls back to alien 0.
        if (!InTable(alien, textureSkinTbl().size())) alien = 0;
        curSpriteSkinTbl = ResourceManager::LoadMultiTexture(
            kSkinTexturePath + textureSkinTbl()[static_cast<std::size_t>(alien)], kPoseCount);
        curSkinTableAlien = alien;
    }
    // Tested against the real size instead of kPoseCount, since a manager's table may have been
    // replaced by one of another length.
    if (!InTable(skinIndex, curSpriteSkinTbl.size())) {
        engine::Log::Warning("UserSkinManager: pose " + std::to_string(skinIndex) +
                             " is outside the picture table of " + std::to_string(curSpriteSkinTbl.size()) + " on '" +
                             curObj.name() + "'; picture kept");
        return false;
    }
    // Stored only after the check, so a rejected pose leaves the remembered one as it was.
    curSkinIndex = skinIndex;
    PutSprite(curObj, curSpriteSkinTbl[static_cast<std::size_t>(skinIndex)]);
    return true;
}

bool UserSkinManager::SetAlienPoseOnObject(int alienIndex, int skinIndex, engine::Entity& curObj) {
    const SpriteTable* t = PictureTable(alienIndex);
    // A missing table is tested first, because the size check would otherwise go through a null
    // pointer.
    if (!t || !InTable(skinIndex, t->size())) {
        engine::Log::Warning("UserSkinManager: no pose " + std::to_string(skinIndex) + " for alien " +
                             std::to_string(alienIndex) + " on '" + curObj.name() + "'; picture kept");
        return false;
    }
    PutSprite(curObj, (*t)[static_cast<std::size_t>(skinIndex)]);
    return true;
}

void UserSkinManager::ActivateKillObstacleOnRespawn(engine::Entity* obstacleObj) {
    if (!obstacleObj) return;
    const std::string& tag = obstacleObj->tag();
    engine::Entity* container = nullptr;
    // For these two tags the hook gets the obstacle's parent as container, for the next three the
    // obstacle itself. Another tag, or a missing parent, leaves container null and nothing
    // happens.
    if (tag == FieldTags::kObstacleMrGreen || tag == FieldTags::kObstacleCrystal) container = obstacleObj->parent();
    else if (tag == FieldTags::kObstacleNet || tag == FieldTags::kObstacleTulip || tag == FieldTags::kObstacleLightning)
        container = obstacleObj;
    if (!container) return;
    const auto& killObstacleHook = CoreHooks::Get().killObstacleHook;
    // The effect is installed from outside through CoreHooks; without one the obstacle stays and
    // only a warning is logged.
    if (!killObstacleHook) {
        engine::Log::Warning("UserSkinManager: no obstacle kill effect installed for '" + obstacleObj->name() + "'");
        return;
    }
    killObstacleHook(*obstacleObj, *container);
}
