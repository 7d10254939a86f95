/*
 * Tests the request reader and the JSON writer. read_request parses one JSON object against a
 * declared list of typed fields with defaults; unknown keys are skipped at any depth, while a
 * wrong type, a repeated field key, bad syntax or trailing text makes the whole request invalid
 * and every field reads back as its default. Declared ranges clamp numbers and one_of lists swap
 * unlisted values for the default without invalidating. JsonWriter emits compact JSON in call
 * order, escapes strings and writes infinity as null.
 */
#include <gtest/gtest.h>

#include "base/json.h"

namespace ravn {
namespace {

// One field of each kind, each with a distinct default, so an invalid input can be checked to fall
// back on all five.
Request read(std::string_view text) {
    return read_request(text, {Field::u32("count", 10), Field::i32("min", -5),
                               Field::boolean("filter", true), Field::str("script", "any"),
                               Field::list("exclude")});
}

// count is what the reader should give: the parsed number when valid, the default 10 otherwise.
struct ReadCase {
    const char* json;
    bool valid;
    uint32_t count;
};

TEST(RequestReader, ReadingRules) {
    // Worked numbers: 1e-999 underflows to 0, a valid count, while 1e400 overflows to infinity and
    // is refused; 100000000000000000000e-20 is exactly 1. The same infinite numbers and lone
    // surrogates pass under unknown keys but fail under count, min or script, whose types cannot
    // hold them.
    const ReadCase cases[] = {
        // valid requests
        {"{}", true, 10},
        {"  {\"count\": 3}\n\t", true, 3},
        {"{\"count\":0}", true, 0},
        {"{\"count\":4294967295}", true, 4294967295u},
        {"{\"count\":2.0}", true, 2},  // integral value, written with a fraction
        {"{\"count\":5,\"mode\":null,\"words\":[1,{\"a\":[]}]}", true, 5},  // unknown keys skipped
        {"{\"mode\":1,\"mode\":2,\"count\":7}", true, 7},  // repeats of unknown keys do not matter
        {"{\"x\":{\"count\":1},\"count\":8}", true, 8},     // nested keys are not record keys
        // what JSON.parse accepts is read: numbers beyond double range and lone surrogate
        // escapes are values like any other, skipped under unknown keys
        {"{\"zz\":1e999,\"count\":3}", true, 3},
        {"{\"zz\":-1E+999,\"count\":3}", true, 3},
        {"{\"zz\":\"\\ud800\",\"count\":3}", true, 3},
        {"{\"zz\":[\"a\\udc00\",{\"q\":\"\\udbff\\u0041\"}],\"count\":3}", true, 3},
        {"{\"\\ud800\":1,\"count\":3}", true, 3},  // a key with a lone surrogate is unknown
        {"{\"count\":1e-999}", true, 0},                // too small for a double: zero, as in JS
        {"{\"count\":100000000000000000000e-20}", true, 1},  // a double that is an integer
        {"{\"count\":3,\"script\":\"\\ud83d\\ude00\"}", true, 3},  // a pair is one character
        // invalid requests: every field falls back to its default
        {"", false, 10},
        {"not json", false, 10},
        {"[]", false, 10},
        {"3", false, 10},
        {"\"{}\"", false, 10},
        {"{\"count\":-1}", false, 10},
        {"{\"count\":2.5}", false, 10},
        {"{\"count\":4294967296}", false, 10},
        {"{\"count\":1e400}", false, 10},
        {"{\"count\":null}", false, 10},
        {"{\"count\":\"3\"}", false, 10},
        {"{\"count\":true}", false, 10},
        {"{\"count\":3,\"count\":4}", false, 10},
        {"{\"count\":3} x", false, 10},
        {"{\"count\":3}{}", false, 10},
        {"{\"count\":3", false, 10},
        {"{\"count\":3,\"filter\":1}", false, 10},
        {"{\"count\":3,\"script\":7}", false, 10},
        {"{\"count\":3,\"exclude\":\"a\"}", false, 10},
        {"{\"count\":3,\"exclude\":[\"a\",1]}", false, 10},
        {"{\"count\":3,\"exclude\":[[\"a\"]]}", false, 10},
        {"{\"count\":3,\"exclude\":null}", false, 10},
        {"{\"count\":3,\"min\":2147483648}", false, 10},
        {"{\"count\":3,\"min\":-2147483649}", false, 10},
        {"{\"count\":3,\"min\":1.5}", false, 10},
        // ... but under a record key they are the wrong type
        {"{\"count\":1e999}", false, 10},
        {"{\"count\":-1e999}", false, 10},
        {"{\"count\":3,\"min\":1e999}", false, 10},
        {"{\"count\":3,\"script\":\"\\ud800\"}", false, 10},
        {"{\"count\":3,\"script\":\"a\\udc00b\"}", false, 10},
        {"{\"count\":3,\"exclude\":[\"ok\",\"\\udfff\"]}", false, 10},
        // what JSON.parse refuses stays refused
        {"{\"count\":01}", false, 10},
        {"{\"count\":1.}", false, 10},
        {"{\"count\":.5}", false, 10},
        {"{\"count\":+1}", false, 10},
        {"{\"count\":1e}", false, 10},
        {"{\"count\":3,}", false, 10},
        {"{\"count\":3,\"zz\":\"\\x\"}", false, 10},
        {"{\"count\":3,\"zz\":\"\\u12\"}", false, 10},
        {"{\"count\":3,\"zz\":\"a\tb\"}", false, 10},   // raw control character
        {"{\"count\":3,\"zz\":\"\xff\"}", false, 10},   // bytes that are not UTF-8
        {"{\"count\":3,\"zz\":tru}", false, 10},
        {"{\"count\":3 \"zz\":1}", false, 10},
    };
    for (const auto& c : cases) {
        Request r = read(c.json);
        EXPECT_EQ(r.valid(), c.valid) << c.json;
        EXPECT_EQ(r.u32("count"), c.count) << c.json;
        // Fields other than count are checked only in the invalid cases, where all must be back at
        // their defaults even when an earlier key was read well, as count 3 before a bad filter.
        if (!c.valid) {
            EXPECT_EQ(r.i32("min"), -5) << c.json;
            EXPECT_TRUE(r.flag("filter")) << c.json;
            EXPECT_EQ(r.text("script"), "any") << c.json;
            EXPECT_TRUE(r.list("exclude").empty()) << c.json;
        }
    }
}

TEST(RequestReader, KeepsEveryType) {
    // -2147483648 is the smallest i32 and must come back as is; the empty string is a legal list
    // item and keeps its place.
    Request r = read(R"({"min":-2147483648,"filter":false,"script":"cyr_look",)"
                     R"("exclude":["Luna","Ярема",""],"count":1})");
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(r.i32("min"), -2147483648);
    EXPECT_FALSE(r.flag("filter"));
    EXPECT_EQ(r.text("script"), "cyr_look");
    EXPECT_EQ(r.list("exclude"), (std::vector<std::string>{"Luna", "Ярема", ""}));
    EXPECT_EQ(r.u32("count"), 1u);
}

TEST(RequestReader, EscapesDecodeToUtf8) {
    Request r = read(R"({"script":"\u00e9\ud83d\ude00\/\n\u0000","exclude":["\"\\"]})");
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(r.text("script"), std::string("\xC3\xA9\xF0\x9F\x98\x80/\n\0", 9));
    EXPECT_EQ(r.list("exclude"), (std::vector<std::string>{"\"\\"}));
}

// A record's ranges and words: a number past an end reads as that end, a value outside the
// words as the default; neither makes the request invalid.
TEST(RequestReader, KeepsValuesToTheDeclaredRangesAndWords) {
    // count and min clamp to their ranges, style and words accept only their listed values, and
    // free has no limit, which shows the full u32 range passes untouched.
    constexpr Field kRecord[] = {
        Field::u32("count", 10).range(1, 100),
        Field::i32("min", -5).range(-10, 10),
        Field::str("style", "mixed").one_of("mixed|meme"),
        Field::u32("words", 12).one_of("12|15|24"),
        Field::u32("free", 7),
    };
    struct Case {
        const char* json;
        uint32_t count;
        int32_t min;
        const char* style;
        uint32_t words, free;
    };
    // Examples: count 0 reads as 1 and 101 as 100; min 2147483647 reads as 10; 2e1 is the integer
    // 20 and 2.4e1 is 24, a listed word; "Meme" and the whole string "mixed|meme" match no listed
    // word exactly, so style stays mixed; 13 and 1512 are unlisted, so words stays 12.
    const Case cases[] = {
        {"{}", 10, -5, "mixed", 12, 7},
        {R"({"count":0,"min":-11,"free":0})", 1, -10, "mixed", 12, 0},
        {R"({"count":1,"min":-10})", 1, -10, "mixed", 12, 7},
        {R"({"count":100,"min":10})", 100, 10, "mixed", 12, 7},
        {R"({"count":101,"min":11,"free":4294967295})", 100, 10, "mixed", 12, 4294967295u},
        {R"({"count":4294967295,"min":-2147483648})", 100, -10, "mixed", 12, 7},
        {R"({"count":2e1,"min":2147483647})", 20, 10, "mixed", 12, 7},
        {R"({"style":"meme","words":15})", 10, -5, "meme", 15, 7},
        {R"({"style":"Meme","words":13})", 10, -5, "mixed", 12, 7},
        {R"({"style":"","words":0})", 10, -5, "mixed", 12, 7},
        {R"({"style":"mixed|meme","words":2.4e1})", 10, -5, "mixed", 24, 7},
        {R"({"style":"me","words":1512})", 10, -5, "mixed", 12, 7},
    };
    for (const auto& c : cases) {
        const Request r = read_request(c.json, kRecord);
        EXPECT_TRUE(r.valid()) << c.json;
        EXPECT_EQ(r.u32("count"), c.count) << c.json;
        EXPECT_EQ(r.i32("min"), c.min) << c.json;
        EXPECT_EQ(r.text("style"), c.style) << c.json;
        EXPECT_EQ(r.u32("words"), c.words) << c.json;
        EXPECT_EQ(r.u32("free"), c.free) << c.json;
    }
}

// What the operation table checks of every record while it is compiled.
static_assert(Field::u32("n", 5).range(1, 100).default_allowed());
// A default of 0 lies below 1..100, so a record declaring it would be refused.
static_assert(!Field::u32("n", 0).range(1, 100).default_allowed());
static_assert(!Field::i32("n", 11).range(-10, 10).default_allowed());
static_assert(Field::str("s", "b").one_of("a|b|c").default_allowed());
// An empty default is not among a and b, so it fails like an unlisted word; the list and boolean
// fields here carry no limits and pass.
static_assert(!Field::str("s", "").one_of("a|b").default_allowed());
static_assert(Field::u32("w", 24).one_of("12|24").default_allowed());
static_assert(!Field::u32("w", 2).one_of("12|24").default_allowed());
static_assert(Field::list("l").default_allowed() && Field::boolean("b", true).default_allowed());

TEST(RequestReader, StringArrays) {
    struct Case {
        const char* json;
        bool ok;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"[]", true, {}},
        {" [\"a\", \"\\u044f\"] ", true, {"a", "\xD1\x8F"}},
        {"[\"a\",1]", false, {}},
        {"[[\"a\"]]", false, {}},
        {"[\"\\ud800\"]", false, {}},
        {"{\"a\":\"b\"}", false, {}},
        {"\"a\"", false, {}},
        {"[\"a\"", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // out starts with a stale item to show that read_string_array replaces its contents: with
        // the items on success, with nothing on failure.
        std::vector<std::string> out{"left"};
        EXPECT_EQ(read_string_array(c.json, out), c.ok) << c.json;
        EXPECT_EQ(out, c.items) << c.json;
    }
}

TEST(RequestReader, DeepNestingUnderAnUnknownKeyIsSkipped) {
    // 100000 nested arrays under an unknown key must be skipped and count after them still read;
    // the same depth left unclosed makes the request invalid.
    const std::string deep = "{\"zz\":" + std::string(100000, '[') + std::string(100000, ']') +
                             ",\"count\":4}";
    EXPECT_EQ(read(deep).u32("count"), 4u);
    EXPECT_FALSE(read("{\"zz\":" + std::string(100000, '[')).valid());
}

TEST(JsonWriter, CompactOrderedAndEscaped) {
    JsonWriter w;
    w.begin_object()
        .key("value").value("a\"b\\c\n\t\x01\x7f Ω")
        .key("entropy").value(97.74347824703413)
        .key("n").value(uint64_t{3})
        .key("list").begin_array().value("x").value(true).null().end_array()
        .key("inf").value(1.0 / 0.0)
        .end_object();
    EXPECT_EQ(w.str(),
              "{\"value\":\"a\\\"b\\\\c\\n\\t\\u0001\x7f Ω\",\"entropy\":97.74347824703413,"
              "\"n\":3,\"list\":[\"x\",true,null],\"inf\":null}");
}

TEST(JsonWriter, DoublesKeepFullPrecision) {
    // Each value must read back through strtod to the identical double, which for doubles can take
    // up to 17 significant digits; 1e-7 and the large value check exponent forms.
    for (double d : {0.1, 24.5, 1.0 / 3.0, 7.022367813028454, 1e-7, 123456789012345680.0}) {
        JsonWriter w;
        w.value(d);
        EXPECT_EQ(std::strtod(w.str().c_str(), nullptr), d) << w.str();
    }
}

TEST(JsonWriter, InvalidUtf8BecomesReplacementCharacter) {
    std::string out;
    // \xff is never valid UTF-8 and the final \xc3 opens a two-byte sequence cut off by the end,
    // so each becomes U+FFFD, bytes EF BF BD; the literal is split so b is not read into the \xff
    // escape.
    append_json_string(out, std::string("a\xff" "b\xc3", 4));
    EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace ravn
