/*
 * Registers two small scenes and checks loading them by index, directly and asynchronously. Both
 * builders create an entity named Camera but give it different tags, so the tag tells which scene
 * is live.
 */
#include "tests/support/EngineFixture.hpp"

using namespace engine;

namespace {

class Scenes : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneManager::ClearRegistry();
        SceneManager::Register(0, "main", [] { Entity::Create("Camera").SetTag("MainScreen"); });
        SceneManager::Register(1, "selector", [] { Entity::Create("Camera").SetTag("SelectorScreen"); });
        SceneManager::SetLoadedListener([this](const std::string& n) { loaded.push_back(n); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to be removed before the fixture goes
        // away.
        SceneManager::SetLoadedListener(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<std::string> loaded;
};

TEST_F(Scenes, AsyncLoadReportsProgressThenReplacesTheScene) {
    SceneManager::LoadScene(0);
    auto op = SceneManager::LoadSceneAsync(1);
    std::vector<float> seen;
    while (!op->isDone()) {
        seen.push_back(op->progress());
        EXPECT_LE(op->progress(), 0.9f);
        Frames(1);
        // The cap turns a load that never completes into a failure; without it the loop would run
        // forever.
        ASSERT_LT(seen.size(), 20u);
    }
    EXPECT_GT(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(SceneManager::activeSceneName(), "selector");
    EXPECT_EQ(Entity::Find("Camera")->tag(), "SelectorScreen");
    EXPECT_EQ(loaded, (std::vector<std::string>{"main", "selector"}));
}

TEST_F(Scenes, UnknownIndexIsLoggedAndDone) {
    auto op = SceneManager::LoadSceneAsync(9);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::IndexOf("selector"), 1);
    EXPECT_EQ(SceneManager::IndexOf("nope"), -1);
}

} // namespace
