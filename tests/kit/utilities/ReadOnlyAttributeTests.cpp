/*
 * Checks at compile time that a field whose specialisation derives from the read-only marker
 * reports the marker, header and tooltip, while a field of the same struct without a
 * specialisation reports none of them, so a broken rule stops the build.
 */
#include "utilities/ReadOnlyAttribute.hpp"

// The marker is compile-time only: these assertions are the tests.
namespace {

struct Panel {
    bool audioPaused = false;
    bool editable = false;
};

}  // namespace

template <>
struct FieldAttributes<&Panel::audioPaused> : ReadOnlyAttribute {
    static constexpr std::string_view header = "Debug Information:";
    static constexpr std::string_view tooltip = "Paused by the panel";
};

static_assert(std::is_base_of_v<PropertyAttribute, ReadOnlyAttribute>);
static_assert(std::is_empty_v<ReadOnlyAttribute>);
static_assert(std::is_default_constructible_v<ReadOnlyAttribute>);
static_assert(HasFieldAttribute<ReadOnlyAttribute, &Panel::audioPaused>);
// The query also matches through inheritance: asking for the base attribute finds the derived
// marker.
static_assert(HasFieldAttribute<PropertyAttribute, &Panel::audioPaused>);
static_assert(!HasFieldAttribute<ReadOnlyAttribute, &Panel::editable>);
static_assert(FieldHeader<&Panel::audioPaused>() == "Debug Information:");
static_assert(FieldTooltip<&Panel::audioPaused>() == "Paused by the panel");
static_assert(FieldHeader<&Panel::editable>().empty() && FieldTooltip<&Panel::editable>().empty());
