#include "engine/platform/EventFile.hpp"

#include "tests/support/EngineFixture.hpp"

#include <filesystem>

namespace {

class EventFileTest : public testsupport::EngineFixture {};

TEST_F(EventFileTest, RotatesPastTheCapAndKeepsOneOldGeneration) {
    namespace fs = std::filesystem;
    engine::EventFile file("test", 2000);
    const engine::Json params = {{"pad", std::string(100, 'x')}};
    for (int i = 0; i < 200; ++i) file.Append("e" + std::to_string(i), params);

    ASSERT_TRUE(fs::exists(file.Path() + ".1"));
    EXPECT_FALSE(fs::exists(file.Path() + ".2"));
    // Each file stays within the cap plus one line.
    EXPECT_LT(fs::file_size(file.Path()), 2000u + 200u);
    EXPECT_LT(fs::file_size(file.Path() + ".1"), 2000u + 200u);
    // The newest record is in the current file, and the file still reads whole.
    const engine::Json all = file.ReadAll();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()["event"], "e199");
}

TEST_F(EventFileTest, ASmallFileIsNotRotated) {
    engine::EventFile file("test");
    file.Append("one");
    file.Append("two");
    EXPECT_FALSE(std::filesystem::exists(file.Path() + ".1"));
    EXPECT_EQ(file.ReadAll().size(), 2u);
}

} // namespace
