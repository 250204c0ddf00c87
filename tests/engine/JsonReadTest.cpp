/*
 * Checks how JSON text becomes a tree and how values are then taken out of it. The parsing tests
 * hand text to engine::ParseJson, with default or tightened limits, and look at the result, the
 * error text or the dumped tree. The reading tests wrap one value under the key "k" with Doc, read
 * it through the json getters or FileValues, and compare both the value returned and the log lines
 * caught meanwhile. Those lines arrive through the one installed log sink, so a LogLines must be
 * alive during the reads and restores the earlier sink when it goes.
 */
#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using engine::Json;
namespace json = engine::json;

namespace {

// Collects warning lines while alive.
struct LogLines {
    std::vector<std::string> lines;
    engine::Log::Sink old;
    // The sink captures this, so the object must stay where it was built for as long as it is
    // installed: a copy or a move would leave the sink writing to the first one.
    LogLines() {
        // The level is ignored, so a line of any level counts. The text is copied into a string
        // because a string_view does not own it.
        old = engine::Log::SetSink([this](engine::Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogLines() { engine::Log::SetSink(old); }
};

// The parse result is dereferenced unchecked, so value must itself be valid JSON text: Doc("7")
// parses {"k":7}.
Json Doc(const char* value) { return *engine::ParseJson(std::string("{\"k\":") + value + "}"); }

TEST(JsonRead, WrongTypesReadAsTheDefaultWithOneLineNamingFileAndKey) {
    struct Case {
        const char* value;
        // A flag is set where that getter must refuse the type, and each set flag stands for one
        // expected log line. The null row sets none, since null gives the default without a line.
        bool wrongForInt, wrongForString, wrongForBool;
    };
    const Case cases[] = {
        {"\"five\"", true, false, true}, {"true", true, true, false}, {"[1]", true, true, true},
        {"{\"a\":1}", true, true, true}, {"7", false, true, true},    {"null", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json doc = Doc(c.value);
        // Built after the document, so only lines from the three getters below are counted.
        LogLines log;
        const int i = json::GetInt(doc, "k", -4, "save.json");
        const std::string s = json::GetString(doc, "k", "dflt", "save.json");
        const bool b = json::GetBool(doc, "k", true, "save.json");
        // On a const tree operator[] needs the key to exist, which holds because Doc writes "k"
        // every time.
        const bool isNull = doc["k"].is_null();
        if (c.wrongForInt || isNull) {
            EXPECT_EQ(i, -4);
        }
        if (c.wrongForString || isNull) {
            EXPECT_EQ(s, "dflt");
        }
        if (c.wrongForBool || isNull) {
            EXPECT_TRUE(b);
        }
        // The flags add up as 0 or 1: the text "five" is wrong for int and bool, so 2 lines are
        // due; [1] is wrong for all three, so 3.
        const std::size_t wrong = c.wrongForInt + c.wrongForString + c.wrongForBool;
        // One line per refused read, neither fewer nor more; the loop below then checks that each
        // names the file and the key.
        ASSERT_EQ(log.lines.size(), wrong);
        for (const auto& line : log.lines) {
            EXPECT_NE(line.find("save.json"), std::string::npos) << line;
            EXPECT_NE(line.find("\"k\""), std::string::npos) << line;
        }
    }
}

// Three ways of having no value: an object without the key, an array, and a null node. Each gives
// the default, and none is worth a log line.
TEST(JsonRead, MissingKeyAndNonObjectNodeReadQuietly) {
    LogLines log;
    EXPECT_EQ(json::GetInt(Json::object(), "k", 3, "f"), 3);
    EXPECT_EQ(json::GetString(Json::array({1, 2}), "k", "x", "f"), "x");
    EXPECT_FALSE(json::GetBool(Json(), "k", false, "f"));
    EXPECT_TRUE(log.lines.empty());
}

TEST(JsonRead, NumbersAreFiniteAndClampedToTheRangeAsked) {
    struct Case {
        const char* value;
        int expect;
    };
    // Range 0..5, default 2.
    const Case cases[] = {
        {"3", 3},     {"3.9", 3},   {"-3", 0},
        {"1e20", 5},  {"1e300", 5}, {"-1e300", 0},
        {"5", 5},     {"0", 0},     {"18446744073709551615", 5},
        {"\"3\"", 2}, {"null", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A number outside the range goes to the nearer bound, while a value of the wrong type or
        // null goes to the default: -3 gives 0, 1e20 gives 5, but the text "3" gives 2. A fraction
        // is dropped, so 3.9 gives 3.
        EXPECT_EQ(json::GetIntIn(Doc(c.value), "k", 0, 5, 2), c.expect);
    }
    // Without a range asked for, the limits of the type itself apply. The clamp has to come before
    // the conversion, because casting a double that int cannot hold is undefined behaviour.
    EXPECT_EQ(json::GetInt(Doc("1e300"), "k", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(json::GetInt(Doc("-1e300"), "k", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(json::GetInt64(Doc("1e300"), "k", 0), std::numeric_limits<std::int64_t>::max());
    // This number lies above 2^53, where a double can no longer hold every whole number, so a
    // detour through double would lose the final 1.
    EXPECT_EQ(json::GetInt64(Doc("638000000000000001"), "k", 0), 638000000000000001);
    EXPECT_EQ(json::GetFloat(Doc("1e300"), "k", 0.f), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(json::GetFloatIn(Doc("0.25"), "k", 0.f, 1.f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(json::GetFloatIn(Doc("7"), "k", 0.f, 1.f, 0.5f), 1.f);
    // JSON text has no way to write NaN, so the node is built by hand. NaN compares false with any
    // bound, so clamping alone would let it through; the default is expected instead.
    Json nan = {{"k", std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(json::GetDouble(nan, "k", 1.5), 1.5);
}

TEST(JsonRead, ClampingLogsOnlyWhenTheValueMoved) {
    LogLines log;
    json::GetIntIn(Doc("4"), "k", 0, 5, 0, "f");
    EXPECT_TRUE(log.lines.empty());
    // 40 is moved to 5 and so earns a line, while the 4 read before it was already in range.
    json::GetIntIn(Doc("40"), "k", 0, 5, 0, "f");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("clamped"), std::string::npos);
}

TEST(JsonParse, RefusesDeepNestingWithoutRecursingAndAcceptsTheLimit) {
    // Depths at which a parser calling itself once per bracket could run out of stack, so the
    // refusal has to come from counting.
    for (std::size_t depth : {std::size_t{10000}, std::size_t{100000}}) {
        std::string error;
        const std::string deep = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_FALSE(engine::ParseJson(deep, &error));
        EXPECT_NE(error.find("deeper"), std::string::npos) << error;
        const std::string objects = [&] {
            std::string t;
            // Each turn opens one more object, so a depth of 2 would give {"a":{"a":1}}.
            for (std::size_t i = 0; i < depth; ++i) t += "{\"a\":";
            return t + "1" + std::string(depth, '}');
        }();
        EXPECT_FALSE(engine::ParseJson(objects));
    }
    // Exactly kMaxJsonDepth open brackets are still accepted; the limit is the last good depth,
    // not the first refused one.
    const std::string atLimit = std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
    EXPECT_TRUE(engine::ParseJson(atLimit));
    // Brackets inside texts are not nesting.
    const std::string inText = "[\"" + std::string(1000, '[') + "\\\"{\"]";
    // The text also holds an escaped quote followed by a brace: a scan that took that quote for
    // the end of the string would miscount what follows.
    EXPECT_TRUE(engine::ParseJson(inText));
}

// Builds an object of n different keys, so that each one counts towards the limit: 2 gives
// {"k0":1,"k1":1}.
std::string ObjectOfKeys(std::size_t n) {
    std::string t = "{";
    for (std::size_t i = 0; i < n; ++i) t += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    return t + "}";
}

TEST(JsonParse, RefusesTextsPastTheirSizeAndObjectsPastTheirKeyCount) {
    struct Case {
        const char* what;
        std::string text;
        // The size in bytes comes first, then the keys allowed in one object; {} takes the
        // defaults.
        engine::JsonLimits limits;
        const char* reason; ///< empty: accepted
    };
    // Rows sit on both sides of each limit. For the size, 98 spaces and two brackets make exactly
    // 100 bytes and pass, while 99 spaces make 101 and are refused. Keys are counted per object
    // and by distinct name, so "a", "a", "b" fits a limit of 2.
    const Case cases[] = {
        {"keys at the limit", ObjectOfKeys(engine::kMaxJsonObjectKeys), {}, ""},
        {"one key past the limit", ObjectOfKeys(engine::kMaxJsonObjectKeys + 1), {}, "more than 20000 keys"},
        {"a big object deep inside", "[{\"a\":" + ObjectOfKeys(30) + "}]", {1000, 20}, "more than 20 keys"},
        {"repeated keys count once", "{\"a\":1,\"a\":2,\"b\":3}", {100, 2}, ""},
        {"size at the limit", "[" + std::string(98, ' ') + "]", {100, 10}, ""},
        {"one byte past the size", "[" + std::string(99, ' ') + "]", {100, 10}, "101 bytes, more than the 100"},
        {"past the default size", "[\"" + std::string(engine::kMaxJsonBytes, 'x') + "\"]", {}, "bytes, more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto parsed = engine::ParseJson(c.text, &error, c.limits);
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(parsed) << error;
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// Texts that are good JSON however they were written: the same tree as without the extras.
TEST(JsonParse, AcceptsAByteOrderMarkAndComments) {
    const std::string plain = R"({"a":[1,{"b":"x"}]})";
    const std::string cases[] = {
        "\xEF\xBB\xBF" + plain,
        "// a note with \" and [ in it\n" + plain,
        "/* { \" ] */ {\"a\": /* inline */ [1, {\"b\": \"x\"}]} // the end",
        "{\"a\":[1,{\"b\":\"x\"}]}\n/* " + std::string(200, '[') + " */",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        const auto parsed = engine::ParseJson(text, &error);
        ASSERT_TRUE(parsed) << error;
        // dump() writes no spaces and plain has none either, so equal strings mean equal trees
        // with the keys in the same order.
        EXPECT_EQ(parsed->dump(), plain);
    }
    // A comment never hides nesting past the limit outside it.
    const std::string deep =
        "/* x */" + std::string(engine::kMaxJsonDepth + 1, '[') + std::string(engine::kMaxJsonDepth + 1, ']');
    EXPECT_FALSE(engine::ParseJson(deep));
}

// An object the caller lets go past its key count is read as empty, whatever it nests, and the
// rest of the text is read as usual; another object past it still refuses the text.
TEST(JsonParse, ReadsAnObjectPastItsKeysAsEmptyWhereTheCallerAllows) {
    // Receives the path of every object that was read as empty. The limits hold only its address,
    // so it must outlive the parses that use them.
    std::vector<std::vector<std::string>> emptied;
    engine::JsonLimits limits{1000, 3,
                              [](const std::vector<std::string>& path) {
                                  // A path lists the steps from the root, with an array index
                                  // written as text: "0" is the first element and "log" the key
                                  // inside it.
                                  return path == std::vector<std::string>{"0", "log"};
                              },
                              &emptied};
    const std::string text = R"([{"a":1,"log":{"x":1,"y":2,"z":3,"w":{"deep":[{"k":1}]},"v":[1,[2]]},"b":{"c":[5]}}])";
    // The object at "log" has five keys against a limit of 3 and is emptied. The one around it has
    // exactly three, a, log and b, and is kept whole.
    const auto parsed = engine::ParseJson(text, nullptr, limits);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dump(), R"([{"a":1,"log":{},"b":{"c":[5]}}])");
    ASSERT_EQ(emptied.size(), 1u);
    EXPECT_EQ(emptied[0], (std::vector<std::string>{"0", "log"}));

    std::string error;
    // Four keys at the path 0, other: the predicate says no to that path, so the same excess
    // refuses the whole text.
    EXPECT_FALSE(engine::ParseJson(R"([{"other":{"x":1,"y":2,"z":3,"w":4}}])", &error, limits));
    EXPECT_NE(error.find("more than 3 keys"), std::string::npos) << error;
}

// The tree is the library's own, in the text's order; a repeated key keeps its first place
// and takes the last value.
TEST(JsonParse, BuildsTheSameTreeAsTheLibrary) {
    const std::string text =
        R"({"b":[1,-2,3.5,true,null,"x",{"z":{}}],"a":{"q":[],"p":1},"b":"again","u":18446744073709551615})";
    const auto parsed = engine::ParseJson(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dump(), Json::parse(text).dump());
    // "b" comes first in the text, so it comes first in the tree; a tree with sorted keys would
    // begin with "a".
    EXPECT_EQ(parsed->begin().key(), "b");
    // The first "b" held an array; the later one replaces the value without moving the key.
    EXPECT_EQ((*parsed)["b"], "again");
    std::string error;
    EXPECT_FALSE(engine::ParseJson("{\"a\":}", &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

} // namespace

namespace {

// The file reader: every value read as its default, clamped or cut says one line naming the
// file and the key; null and a missing key are faults too; a valid value says nothing.
TEST(FileValues, EachFaultIsOneLineNamingFileAndKeyAndValidValuesSayNothing) {
    // NonEmptyText goes through the same Text reader as Text, with its last argument set to false.
    enum class Read { Int, Number, Bool, Text, NonEmptyText };
    struct Case {
        const char* value; // nullptr: the key is missing
        Read read;
        const char* expected; // JSON of what is read
        const char* line;     // part of the one line; nullptr when valid
    };
    const Case cases[] = {
        {"7", Read::Int, "7", nullptr},
        {"0", Read::Int, "0", nullptr},
        {"100", Read::Int, "100", nullptr},
        {"7.0", Read::Int, "7", nullptr},
        {"101", Read::Int, "100", "101 is outside 0 .. 100; 100 used"},
        {"-1", Read::Int, "0", "is outside 0 .. 100; 0 used"},
        {"1e300", Read::Int, "100", "is outside 0 .. 100; 100 used"},
        {"18446744073709551615", Read::Int, "100", "is outside"},
        {"7.5", Read::Int, "7", "7.5 is not a whole number; read as 7"},
        {"\"x\"", Read::Int, "3", "\"x\" where a whole number was expected; 3 used"},
        {"null", Read::Int, "3", "null where a whole number was expected"},
        {nullptr, Read::Int, "3", "missing where a whole number was expected"},
        {"2.5", Read::Number, "2.5", nullptr},
        {"1e300", Read::Number, "100.0", "1e+300 is outside 0 .. 100; 100 used"},
        {"[1]", Read::Number, "3.0", "[1] where a number was expected"},
        {"true", Read::Bool, "true", nullptr},
        {"1", Read::Bool, "false", "1 where true or false was expected; false used"},
        {"\"a\"", Read::Text, "\"a\"", nullptr},
        {"\"\"", Read::Text, "\"\"", nullptr},
        {"\"\"", Read::NonEmptyText, "\"d\"", "\"\" where a non-empty text was expected; \"d\" used"},
        {"5", Read::Text, "\"d\"", "5 where a text was expected"},
    };
    for (const auto& c : cases) {
        LogLines log;
        // A fresh reader for every row, as it remembers which faults it has reported and counts
        // its lines.
        json::FileValues values("Data/table");
        const Json doc = c.value ? Doc(c.value) : Json::object();
        // The pointer leads into doc, which therefore has to stay alive through both reads.
        const Json* v = json::Find(doc, "k");
        Json got;
        // Every value is read twice under the same key name, to show that a repeated fault adds no
        // second line.
        for (int twice = 0; twice < 2; ++twice) {
            switch (c.read) {
                // The default 3 differs from both bounds, so the result tells a clamped number (0
                // or 100) from a refused one (3).
                case Read::Int: got = values.Int(v, "a/k", 0, 100, 3); break;
                case Read::Number: got = values.Number(v, "a/k", 0, 100, 3); break;
                case Read::Bool: got = values.Bool(v, "a/k", false); break;
                case Read::Text: got = values.Text(v, "a/k", "d"); break;
                case Read::NonEmptyText: got = values.Text(v, "a/k", "d", false); break;
            }
        }
        const std::string what = c.value ? c.value : "missing";
        // Comparing as JSON lets one check serve numbers, bools and texts alike.
        EXPECT_EQ(got, *engine::ParseJson(c.expected)) << what;
        if (!c.line) {
            EXPECT_TRUE(log.lines.empty()) << what;
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u) << what << ": said once however often it is read";
        // rfind from position 0 can only match at the start, so the line has to begin with the
        // file and the key.
        EXPECT_EQ(log.lines[0].rfind("Data/table key \"a/k\": ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.line), std::string::npos) << log.lines[0];
        EXPECT_EQ(values.lines(), 1);
    }
}

} // namespace
