// The streaming JSON writer gives, byte for byte, what the JSON value (nlohmann's ordered_json) dumps
// for the same record, compact and indented: nesting, empty containers, every escape, UTF-8 kept and
// broken UTF-8 replaced as the library's replacing mode does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/Json.hpp"
#include "host/JsonWriter.hpp"

namespace {

/// Writes `value` through the writer, as a record's own writing code would.
void Write(host::JsonWriter& out, const host::Json& value) {
    // Containers recurse and anything else is a leaf, so the begin and end calls nest as the value
    // does; commas, line breaks and indentation are left to the writer.
    if (value.is_object()) {
        out.BeginObject();
        for (const auto& [key, member] : value.items()) {
            out.Key(key);
            Write(out, member);
        }
        out.EndObject();
    } else if (value.is_array()) {
        out.BeginArray();
        for (const auto& element : value) Write(out, element);
        out.EndArray();
    } else if (value.is_boolean()) {
        out.Value(value.get<bool>());
    } else if (value.is_number_integer()) {
        // Floating-point numbers have no branch and would end up as null, so the records below
        // keep to integers.
        out.Value(value.get<std::int64_t>());
    } else if (value.is_string()) {
        out.Value(value.get<std::string>());
    } else {
        out.Null();
    }
}

TEST(JsonWriter, WritesWhatTheJsonValueDumps) {
    // The nul string needs its length, 4 + 1 + 7 = 12, because a plain literal would end at the
    // nul. The last string holds UTF-8 sequences of two, three and four bytes.
    const std::string strings[] = {"",
                                   "plain",
                                   "quote \" backslash \\ slash /",
                                   "\b\f\n\r\t",
                                   std::string("\x01\x1f\x7f", 3),
                                   std::string("nul \0 inside", 12),
                                   "caf\xC3\xA9 \xE2\x88\x92 \xF0\x9F\x83\x8F"};
    host::Json texts = host::Json::array();
    for (const std::string& s : strings) texts.push_back(s);
    const host::Json records[] = {
        host::Json::object(),
        host::Json::array(),
        {{"_deck", host::Json::array()}},
        {{"_deck",
          {{{"_firstNumber", 7}, {"_secondNumber", -3}, {"_operator", 2}}, nullptr, host::Json::object()}}},
        {{"b", true}, {"a", false}, {"n", nullptr}, {"big", INT64_MAX}, {"small", INT64_MIN}, {"zero", 0}},
        {{"nested", {{"deeper", {{"deepest", host::Json::array({1, 2, host::Json::array()})}}}}}},
        texts,
        {{"key \"quoted\"\n", "value"}},
    };
    for (const host::Json& record : records) {
        // -1 puts everything on one line, while 0 still breaks lines but adds no spaces.
        for (int indent : {-1, 0, 2, 4}) {
            host::JsonWriter out(indent);
            Write(out, record);
            EXPECT_EQ(out.Text(), record.dump(indent)) << "indent " << indent;
        }
    }
}

TEST(JsonWriter, ReplacesBytesThatAreNotUtf8) {
    // In order: a byte UTF-8 does not use, a lead byte at the end, a lead byte before an ASCII
    // character, a cut three-byte sequence, a surrogate, an overlong slash, a code point above
    // U+10FFFF, and a four-byte sequence cut in mid-text.
    const std::string broken[] = {"\xFF",
                                  "a\xC3",
                                  "\xC3(",
                                  "\xE2\x88",
                                  "\xED\xA0\x80",
                                  "\xC0\xAF",
                                  "\xF4\x90\x80\x80",
                                  "ok \xF0\x9F\x83 cut"};
    for (const std::string& s : broken) {
        host::JsonWriter out;
        out.Value(s);
        // The default error handler of dump throws on such bytes, so the replacing one is asked
        // for; -1 matches the compact form of a default-constructed writer.
        EXPECT_EQ(out.Text(), host::Json(s).dump(-1, ' ', false, host::Json::error_handler_t::replace))
            << "bytes of \"" << s << '"';
    }
}

}  // namespace
