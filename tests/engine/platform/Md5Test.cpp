/*
 * Compares MD5 digests in lowercase hex with known results and checks that input is hashed by its
 * length, past zero bytes.
 */
#include "engine/platform/Md5.hpp"

#include <gtest/gtest.h>

TEST(Md5, KnownVectors) {
    struct Case {
        const char* text;
        // Null where only the form is checked: 32 characters from 0-9 and a-f, two for each of the
        // 16 bytes.
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        // UTF-8 bytes of Cyrillic text.
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", nullptr},
    };
    for (const auto& c : cases) {
        std::string h = engine::Md5::Hex(c.text);
        ASSERT_EQ(h.size(), 32u) << c.text;
        for (char ch : h) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << h;
        if (c.hex) {
            EXPECT_EQ(h, c.hex) << c.text;
        }
    }
}

// The explicit length keeps the zero byte; without it the view would end after "a" and both
// digests would match.
TEST(Md5, HashesEmbeddedZeroBytes) { EXPECT_NE(engine::Md5::Hex(std::string_view("a\0b", 3)), engine::Md5::Hex("a")); }
