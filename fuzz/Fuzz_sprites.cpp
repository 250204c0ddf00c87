// A sprite-sheet list of any shape: the skin table is read from it and every pose is put on a
// picture, or refused with a log line.
#include "fuzz/FuzzQuiet.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    const std::string sheet = UserSkinManager::kSkinTexturePath + UserSkinManager::textureSkinTbl().front();
    FuzzPutResource(sheet + ".sheet", FuzzText(data, size));
    (void)ResourceManager::LoadMultiTexture(sheet, UserSkinManager::kPoseCount);
    FuzzFreshWorld();
    auto& player = engine::Entity::Create("Player");
    player.AddComponent<engine::Image>();
    UserSkinManager::curSpriteSkinTbl.clear();
    for (int pose = -1; pose <= UserSkinManager::kPoseCount + 1; ++pose)
        UserSkinManager::SetNewSkinTypeIndexForUser(pose, player);
    FuzzFrames(1);
    FuzzFreshWorld();
    return 0;
}
