#pragma once
// The utility library's small shared functions: the time text and log prefixes its components put in
// front of their console lines, short run-time class names, range mapping and 2D angle helpers.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "host/Math.hpp"

class ExtensionMethods {
  public:
    ExtensionMethods() = delete;

    /// The name of the operation a prefix is made for. Its default argument is evaluated where
    /// DebugClassName is called, so the caller's bare name arrives without being typed at each call.
    /// A distinct type (not a bare const char*) keeps DebugClassName(obj, "Demo") on the prepend form.
    struct CallerName {
        const char* text;
    };

    /// `value` in the general format with at most 7 significant digits: "0", "12.5", "1234568",
    /// "0.0001234", "1E+07", "1.234E-05". The decimal separator is that of the global C++ locale.
    /// Zero of either sign is "0"; not-a-number is "NaN" and the infinities "Infinity"/"-Infinity".
    static std::string TimeText(float value);

    /// "[" + the frame time as time text + "]".
    static std::string DebugTime();

    /// Bare name of the run-time class of `obj` (no namespaces, enclosing classes or template
    /// arguments). Pass the object itself; a polymorphic object reports its most derived class.
    template <class T>
    static std::string ClassName(const T& obj) {
        static_assert(!std::is_pointer_v<T>, "pass the object, not a pointer to it");
        return ShortTypeName(typeid(obj));
    }

    /// DebugTime() + " [" + ClassName(obj) + "." + caller + "] ".
    template <class T>
    static std::string DebugClassName(const T& obj, CallerName caller = {__builtin_FUNCTION()}) {
        return DebugTime() + " [" + ClassName(obj) + "." + caller.text + "] ";
    }

    /// DebugTime() + " [" + argPrepend + "." + ClassName(obj) + "." + caller + "] ".
    template <class T>
    static std::string DebugClassName(const T& obj, std::string_view argPrepend,
                                      CallerName caller = {__builtin_FUNCTION()}) {
        return DebugTime() + " [" + std::string(argPrepend) + "." + ClassName(obj) + "." + caller.text + "] ";
    }

    /// Maps `value` linearly from one range to another in single precision, each step rounded.
    /// When clamping, the lower test comes first, so a reversed new range clamps to one of its ends.
    /// An empty original range divides by zero; a NaN result is returned as it is.
    static float Remap(float value, float originlRangeStart, float originlRangeEnd, float newRangeStart,
                       float newRangeEnd, bool clampResults = true);
    static float Remap(int32_t value, float originlRangeStart, float originlRangeEnd, float newRangeStart,
                       float newRangeEnd, bool clampResults = true);

    /// `v` turned counter-clockwise (x right, y up) by `amount` degrees.
    static host::Vec2 Rotate(host::Vec2 v, float amount);

    /// `f` brought into [max - 360, max] by at most one step of 360 (so fully only for 0 <= max <= 360).
    static float NormalizeDeg(float f, float max = 180.0f);

  private:
    friend struct ExtensionMethodsTestAccess;

    static std::string ShortTypeName(const std::type_info& type);
    static std::string ShortTypeName(std::string_view demangled);
};
