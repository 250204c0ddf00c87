/*
 * Checks how alien skins are looked up by number or name and put on pictures as poses. The manager
 * loads the table of the player's saved skin into static state, and later pose changes on the
 * player read from it. SetUserSkin components dress other pictures, either as a fixed alien or
 * following the player. The last test covers which obstacles a respawn removes and which entity is
 * passed on as their container.
 */
#include "core/hud/SetUserSkin.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/ui/Image.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class UserSkinManagerTest : public hudtest::HudFixture {
protected:
    // No frame is needed afterwards: the tests read the loaded table straight away. The saved skin
    // therefore has to be set before this call.
    void StartManager() { engine::Entity::Create("UserSkinManager").AddComponent<UserSkinManager>(); }
    engine::Image& Picture(const std::string& name, const std::string& tag = "NoTag") {
        auto& img = UiFactory::Picture(*hud, name, "", {100, 100});
        img.entity().SetTag(tag);
        return img;
    }
    static std::string Pose(int alien, int pose) { return UserSkinManager::DefaultPictureTable(alien)[pose]; }
};

TEST(UserSkinManagerTable, NumbersNamesAndSkills) {
    struct Row {
        int number;
        const char* name;
        const char* skill;
    };
    const Row rows[] = {{0, "yellowAlien", "default"},     {1, "redAlien", "warrior"},
                        {2, "turquoiseAlien", "magnitto"}, {3, "greenAlien", "alchemist"},
                        {4, "whiteAlien", "slowmobius"},   {5, "pinkAlien", "pinkAlien"},
                        {6, "violetAlien", "violetAlien"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UserSkinManager::GetAlienNameByType(r.number), r.name);
        EXPECT_EQ(UserSkinManager::GetAlienTypeByName(r.name), r.number);
        EXPECT_EQ(UserSkinManager::GetAlienSkillByType(r.number), r.skill);
        // Numbers 0 to 4 have seven poses each. 5 and 6 have a name and a skill but no pictures,
        // so callers have to expect an empty table even for a known alien.
        EXPECT_EQ(UserSkinManager::GetSkinsSprites(r.number).size(), r.number <= 4 ? 7u : 0u);
    }
    EXPECT_EQ(UserSkinManager::GetAlienNameByType(7), "");
    EXPECT_EQ(UserSkinManager::GetAlienNameByType(-1), "");
    EXPECT_EQ(UserSkinManager::textureSkinTbl().size(), 7u);
    EXPECT_EQ(UserSkinManager::textureSkinTbl()[4], "player_white_skin");
}

TEST_F(UserSkinManagerTest, ManagerMakesTheCurrentSkinCurrent) {
    UserDataManager::SetNewSkinIndex(3);
    StartManager();
    EXPECT_EQ(UserSkinManager::curSkinTableAlien, 3);
    EXPECT_EQ(UserSkinManager::curSpriteSkinTbl, UserSkinManager::GetSkinsSprites(3));
}

TEST_F(UserSkinManagerTest, AliensWithoutPicturesKeepTheCurrentTable) {
    StartManager();
    // Table 2 is loaded first because it is not the default 0, so a fallback to the default would
    // show. 5 and 6 are aliens without pictures, while 9 and -1 are no aliens at all.
    UserSkinManager::LoadCurrentPlayerTexture(2);
    for (int alien : {5, 6, 9, -1}) {
        UserSkinManager::LoadCurrentPlayerTexture(alien);
        EXPECT_EQ(UserSkinManager::curSkinTableAlien, 2) << alien;
    }
}

// A tile or a dialog asking for another alien's pictures must not dress the player in them.
TEST_F(UserSkinManagerTest, LookingUpAnotherAlienLeavesThePlayersPictures) {
    UserDataManager::SetNewSkinIndex(3);
    StartManager();
    auto& player = Picture("player");
    // Looking up a table must not make it current: after table 2 has been read, pose 1 on the
    // player still comes from table 3.
    const auto turquoise = UserSkinManager::GetSkinsSprites(2);
    EXPECT_EQ(turquoise[1], Pose(2, 1));
    ASSERT_TRUE(UserSkinManager::SetNewSkinTypeIndexForUser(1, player.entity()));
    EXPECT_EQ(player.sprite, Pose(3, 1));

    // A dialog's picture of the red alien, then the player's next pose.
    auto& dialogPic = Picture("dialogAlien");
    auto& skin = dialogPic.entity().AddComponent<SetUserSkin>();
    // Both fields are set before the frame in which the component applies its picture, here alien
    // 1 in pose 2.
    skin.playerTypeIndex = 1;
    skin.skinTypeIndex = 2;
    Frames(1);
    EXPECT_EQ(dialogPic.sprite, Pose(1, 2));
    // The index still holds the player's last pose, 1, and not the dialog's 2, so dressing a
    // dialog picture leaves the player's state alone.
    EXPECT_EQ(UserSkinManager::curSkinIndex, 1);
    ASSERT_TRUE(UserSkinManager::SetNewSkinTypeIndexForUser(6, player.entity()));
    EXPECT_EQ(player.sprite, Pose(3, 6));
}

TEST_F(UserSkinManagerTest, SetUserSkinFollowsThePlayersSkin) {
    StartManager();
    struct Case {
        int skin;
        int expectAlien;
    };
    for (Case c : {Case{3, 3}, Case{0, 0}, Case{4, 4}}) {
        UserDataManager::SetNewSkinIndex(c.skin);
        auto& pic = Picture("follower");
        auto& skin = pic.entity().AddComponent<SetUserSkin>();
        // playerTypeIndex is left at its default, which makes the component take the alien from
        // the save. Unlike a fixed alien, this also moves the current table to that skin.
        skin.skinTypeIndex = 5;
        Frames(1);
        EXPECT_EQ(pic.sprite, Pose(c.expectAlien, 5)) << c.skin;
        EXPECT_EQ(UserSkinManager::curSkinTableAlien, c.expectAlien);
    }
}

TEST_F(UserSkinManagerTest, PoseOutOfRangeKeepsThePicture) {
    StartManager();
    auto& player = Picture("player");
    ASSERT_TRUE(UserSkinManager::SetNewSkinTypeIndexForUser(3, player.entity()));
    // Valid poses are 0 to 6, so 7 is the first one past the end. A refused pose returns false and
    // leaves both the sprite and curSkinIndex at 3.
    for (int pose : {7, -1, 100}) {
        EXPECT_FALSE(UserSkinManager::SetNewSkinTypeIndexForUser(pose, player.entity()));
        EXPECT_FALSE(UserSkinManager::SetAlienPoseOnObject(2, pose, player.entity()));
        EXPECT_EQ(player.sprite, Pose(0, 3)) << pose;
        EXPECT_EQ(UserSkinManager::curSkinIndex, 3);
    }
    // Pose 0 would be in range, but alien 5 has an empty table, so the call is refused for that
    // reason.
    EXPECT_FALSE(UserSkinManager::SetAlienPoseOnObject(5, 0, player.entity()));
    EXPECT_EQ(player.sprite, Pose(0, 3));
}

// Both pictures have a child named SpriteMask, so the tag on the parent is the only difference
// between them. It alone decides whether the child receives the pose too.
TEST_F(UserSkinManagerTest, MaskedPictureGetsThePoseOnPictureAndMask) {
    StartManager();
    auto& masked = Picture("trexPlayer", UserSkinManager::kSpriteMaskTag);
    auto& mask = UiFactory::Picture(masked.entity(), "SpriteMask", "", {100, 100});
    auto& plain = Picture("plain");
    auto& plainChild = UiFactory::Picture(plain.entity(), "SpriteMask", "", {100, 100});
    UserSkinManager::SetNewSkinTypeIndexForUser(6, masked.entity());
    UserSkinManager::SetNewSkinTypeIndexForUser(6, plain.entity());
    EXPECT_EQ(masked.sprite, Pose(0, 6));
    EXPECT_EQ(mask.sprite, Pose(0, 6));
    EXPECT_EQ(plain.sprite, Pose(0, 6));
    EXPECT_EQ(plainChild.sprite, "");
}

// The manager is not started here, so no table has been loaded. The sprite name is then built from
// the current skin's sheet name, an underscore and the pose, ending in _2 for pose 2.
TEST_F(UserSkinManagerTest, EmptyTableFallsBackToTheCurrentSkinsSheet) {
    UserDataManager::SetNewSkinIndex(1);
    auto& player = Picture("player");
    ASSERT_TRUE(UserSkinManager::SetNewSkinTypeIndexForUser(2, player.entity()));
    EXPECT_EQ(player.sprite, "player_red_skin_2");
}

TEST_F(UserSkinManagerTest, RespawnKillsOnlyObstacles) {
    std::vector<std::pair<std::string, std::string>> kills;
    // The hook stores into a local vector by reference, so it has to be removed before the test
    // returns, or a later kill would write to a dead object.
    CoreHooks::Get().killObstacleHook = [&](engine::Entity& o, engine::Entity& c) {
        kills.push_back({o.name(), c.name()});
    };
    struct Case {
        const char* tag;
        const char* container; // "" when nothing happens
    };
    // The container depends on the tag: for the first two it is the obstacle's parent, Row, and
    // for the next three the obstacle itself. The last two tags must not reach the hook at all.
    const Case cases[] = {{"ObstacleMrGreen", "Row"},
                          {"ObstacleCrystal", "Row"},
                          {"ObstacleNet", "Obstacle"},
                          {"ObstacleTulip", "Obstacle"},
                          {"ObstacleLightning", "Obstacle"},
                          {"Planet", ""},
                          {"LeftBorder", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        kills.clear();
        auto& row = engine::Entity::Create("Row");
        auto& obstacle = engine::Entity::Create("Obstacle", &row);
        obstacle.SetTag(c.tag);
        UserSkinManager::ActivateKillObstacleOnRespawn(&obstacle);
        if (*c.container) {
            ASSERT_EQ(kills.size(), 1u);
            EXPECT_EQ(kills[0].second, c.container);
        } else {
            EXPECT_TRUE(kills.empty());
        }
        engine::Entity::Destroy(&row);
    }
    // A null obstacle has to be accepted, so callers need not check whether there was one to
    // remove.
    UserSkinManager::ActivateKillObstacleOnRespawn(nullptr);
    CoreHooks::Get().killObstacleHook = {};
}

} // namespace
