#pragma once
// The utility library's shared random numbers: one process-wide generator, created on first use or
// from an explicit seed, with draws between two bounds and a draw of an enumeration value.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "host/Random.hpp"

namespace Zintra {

/// Lists the values of an enumeration for RandomEnumValue, one per declared name, in ascending order:
///   template <> struct Zintra::EnumValues<Colour> {
///       static constexpr std::array values{Colour::Red, Colour::Green};
///   };
/// An enumeration without values lists an empty `std::array<Colour, 0>`.
template <class T>
struct EnumValues;

class Utils {
  public:
    Utils() = delete;

    /// Replaces the shared generator with one seeded by `seed` (logged on every call).
    static void RandomSeed(int32_t seed);

    /// Uniform in [min, max); `min` when the two are equal. When min > max it throws std::out_of_range
    /// and draws nothing (a missing shared generator is still created first, as for any draw).
    static int32_t Random(int32_t min, int32_t max);

    /// Uniform in [min, max], computed in single precision and kept inside the bounds.
    static float Random(float min, float max);

    /// A value of T drawn from a fresh generator seeded by the tick count: calls within the same
    /// millisecond agree, and the shared generator is neither used nor created. Throws
    /// std::out_of_range when T has no values.
    template <class T>
    static T RandomEnumValue() {
        static_assert(std::is_enum_v<T>, "RandomEnumValue needs an enumeration");
        constexpr auto& values = EnumValues<T>::values;
        static_assert(std::is_sorted(values.begin(), values.end()), "list the values in ascending order");
        if constexpr (values.empty()) {
            throw std::out_of_range("RandomEnumValue: the enumeration has no values");
        } else {
            host::RandomGenerator generator;
            return values[static_cast<std::size_t>(generator.Next(static_cast<int32_t>(values.size())))];
        }
    }

  private:
    friend struct UtilsTestAccess;

    /// Creates the shared generator, seeded by the tick count, unless one exists.
    static void Init();

    static std::unique_ptr<host::RandomGenerator> random;
};

}  // namespace Zintra
