/*
 * Writes events through an event file, once far past a small cap and once below the default one,
 * and checks which numbered parts appear on disk and that ReadAll joins them in order.
 */
#include "engine/platform/EventFile.hpp"

#include "tests/support/EngineFixture.hpp"

#include <filesystem>

namespace {

class EventFileTest : public testsupport::EngineFixture {};

TEST_F(EventFileTest, RotatesPastTheCapAndReadsItsPartsInOrder) {
    namespace fs = std::filesystem;
    engine::EventFile file("test", 2000);
    // The padding makes each line longer than 100 bytes, so 200 events exceed 20,000 bytes, ten
    // times the cap.
    const engine::Json params = {{"pad", std::string(100, 'x')}};
    for (int i = 0; i < 200; ++i) file.Append("e" + std::to_string(i), params);

    for (int n = 1; n <= engine::AppendedFile::kKeptParts; ++n) {
        ASSERT_TRUE(fs::exists(file.Path() + "." + std::to_string(n))) << n;
        // Each part stays within the cap plus one line.
        EXPECT_LT(fs::file_size(file.Path() + "." + std::to_string(n)), 2000u + 200u);
    }
    EXPECT_FALSE(fs::exists(file.Path() + "." + std::to_string(engine::AppendedFile::kKeptParts + 1)));
    EXPECT_LT(fs::file_size(file.Path()), 2000u + 200u);
    // The parts read as one record: the newest events, without a gap, the last one last.
    const engine::Json all = file.ReadAll();
    ASSERT_GT(all.size(), 40u);
    // If 60 events survive, first is 140 and the list has to run from e140 to e199.
    const int first = 200 - static_cast<int>(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i]["event"], "e" + std::to_string(first + i)) << i;
}

TEST_F(EventFileTest, ASmallFileIsNotRotated) {
    engine::EventFile file("test");
    file.Append("one");
    file.Append("two");
    EXPECT_FALSE(std::filesystem::exists(file.Path() + ".1"));
    EXPECT_EQ(file.ReadAll().size(), 2u);
}

} // namespace
