#pragma once
// Writes JSON text as it goes, in the forms the host's JSON value gives (Json.hpp): compact as
// dump(), indented as dump(n), members in the order written. Records that are only ever written
// (a deck in the log, the accessibility list for the page) use it and leave the JSON library out of
// the browser build.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class JsonWriter {
  public:
    /// `indent` < 0: compact; otherwise every member and element on a line of its own, nested
    /// `indent` spaces deeper than its container.
    explicit JsonWriter(int indent = -1) : indent_(indent) {}

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    /// The name of the next member of the open object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& Value(std::int64_t number);
    JsonWriter& Value(std::int32_t number) { return Value(static_cast<std::int64_t>(number)); }
    JsonWriter& Value(std::uint32_t number) { return Value(static_cast<std::int64_t>(number)); }
    JsonWriter& Value(bool flag);
    /// A string, escaped as the JSON library escapes it; bytes that are not UTF-8 become U+FFFD.
    JsonWriter& Value(std::string_view text);
    JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    JsonWriter& Null();
    /// Key(name) and then Value(value).
    template <class T>
    JsonWriter& Member(std::string_view name, const T& value) {
        Key(name);
        return Value(value);
    }

    /// The text so far: whole once every container is closed.
    const std::string& Text() const { return out_; }

  private:
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);
    /// Before a value: the comma and line break of an element, nothing after a key.
    void BeforeValue();
    void NewLine(std::size_t depth);

    int indent_;
    std::string out_;
    std::vector<int> counts_;  // members or elements written into each open container
    bool afterKey_ = false;
};

/// `text` as one JSON string, escaped as JsonWriter::Value escapes it.
inline std::string JsonString(std::string_view text) {
    JsonWriter w;
    w.Value(text);
    return w.Text();
}

}  // namespace host
