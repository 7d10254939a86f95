#include <gtest/gtest.h>

#include "base/json.h"

namespace ravn {
namespace {

Request read(std::string_view text) {
    return read_request(text, {Field::u32("count", 10), Field::i32("min", -5),
                               Field::boolean("filter", true), Field::str("script", "any"),
                               Field::list("exclude")});
}

struct ReadCase {
    const char* json;
    bool valid;
    uint32_t count;
};

TEST(RequestReader, ReadingRules) {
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
        if (!c.valid) {
            EXPECT_EQ(r.i32("min"), -5) << c.json;
            EXPECT_TRUE(r.flag("filter")) << c.json;
            EXPECT_EQ(r.text("script"), "any") << c.json;
            EXPECT_TRUE(r.list("exclude").empty()) << c.json;
        }
    }
}

TEST(RequestReader, KeepsEveryType) {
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
        std::vector<std::string> out{"left"};
        EXPECT_EQ(read_string_array(c.json, out), c.ok) << c.json;
        EXPECT_EQ(out, c.items) << c.json;
    }
}

TEST(RequestReader, DeepNestingUnderAnUnknownKeyIsSkipped) {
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
    for (double d : {0.1, 24.5, 1.0 / 3.0, 7.022367813028454, 1e-7, 123456789012345680.0}) {
        JsonWriter w;
        w.value(d);
        EXPECT_EQ(std::strtod(w.str().c_str(), nullptr), d) << w.str();
    }
}

TEST(JsonWriter, InvalidUtf8BecomesReplacementCharacter) {
    std::string out;
    append_json_string(out, std::string("a\xff" "b\xc3", 4));
    EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace ravn
