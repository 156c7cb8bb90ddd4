#include "utilities/ExtensionMethods.hpp"

#include <cmath>
#if defined(__EMSCRIPTEN__)
#include "utilities/MangledName.hpp"
#else
#include <cxxabi.h>

#include <cstdlib>
#include <locale>
#include <memory>
#endif

#include "host/Clock.hpp"
#include "host/NumberText.hpp"

std::string ExtensionMethods::TimeText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";

    // printf's %.7g, written without stdio; the separator is put in afterwards from the global locale.
    std::string text = host::GeneralText(value, 7);
#if defined(__EMSCRIPTEN__)
    // Nothing in the browser build changes the locale from "C", and asking for its facet would link
    // the whole of the stream and locale library into the page.
    const char separator = '.';
#else
    const char separator = std::use_facet<std::numpunct<char> >(std::locale()).decimal_point();
#endif
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
        else if (c == '.')
            c = separator;
    }
    return text;
}

std::string ExtensionMethods::DebugTime() {
    return "[" + TimeText(host::Clock::Time()) + "]";
}

float ExtensionMethods::Remap(float value, float originlRangeStart, float originlRangeEnd,
                              float newRangeStart, float newRangeEnd, bool clampResults) {
    float a = (value - originlRangeStart) / (originlRangeEnd - originlRangeStart);
    a = a * (newRangeEnd - newRangeStart);
    a = a + newRangeStart;
    if (!clampResults) return a;
    if (a < newRangeStart) return newRangeStart;
    if (a > newRangeEnd) return newRangeEnd;
    return a;
}

float ExtensionMethods::Remap(int32_t value, float originlRangeStart, float originlRangeEnd,
                              float newRangeStart, float newRangeEnd, bool clampResults) {
    return Remap(static_cast<float>(value), originlRangeStart, originlRangeEnd, newRangeStart, newRangeEnd,
                 clampResults);
}

host::Vec2 ExtensionMethods::Rotate(host::Vec2 v, float amount) {
    const float r = amount * 0.017453292f;
    const float s = sinf(r);
    const float c = cosf(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float ExtensionMethods::NormalizeDeg(float f, float max) {
    const float low = max - 360.0f;
    const float g = fmodf(f, 360.0f);
    if (g < low) return g + 360.0f;
    if (g > max) return g - 360.0f;
    return g;
}

std::string ExtensionMethods::ShortTypeName(const std::type_info& type) {
#if defined(__EMSCRIPTEN__)
    // The runtime's demangler made the page about 22 KB larger gzipped than this small reader (207 KB
    // against 185 KB), and a log prefix needs only the last name. A name the reader cannot read (a
    // lambda with parameters, a type built from an expression) stays mangled.
    if (std::optional<std::string> name = mangled_name::BareClassName(type.name())) return *std::move(name);
    return type.name();
#else
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) return type.name();
    return ShortTypeName(std::string_view(demangled.get()));
#endif
}

std::string ExtensionMethods::ShortTypeName(std::string_view name) {
    // The bare name is the last "::" segment outside any brackets; "(anonymous namespace)",
    // "Test::Body()::Local" and "Outer<a::b>::Inner<c::d>" all hide "::" inside brackets.
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == '>' || c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    // Template arguments go. A segment that opens with a bracket (a lambda's "{lambda()#1}") stays whole.
    std::string_view segment = name.substr(start);
    if (!segment.empty() && segment.front() != '{' && segment.front() != '(') {
        const std::size_t open = segment.find('<');
        if (open != std::string_view::npos) segment = segment.substr(0, open);
    }
    return std::string(segment);
}
