#pragma once
// Inspector field attributes: ReadOnlyAttribute marks a component field that an inspector shows
// without letting it be edited, and a field's description (`tooltip`) and the header above it
// (`header`) are its inspector texts. Nothing at run time reads them; they are attached per field
// by specialising FieldAttributes on the field's member pointer:
//   template <> struct FieldAttributes<&AudioManager::muteEverything> : ReadOnlyAttribute {
//       static constexpr std::string_view header = "Internal Information:";
//   };
#include <string_view>
#include <type_traits>

/// Base of every inspector field attribute.
struct PropertyAttribute {};

struct ReadOnlyAttribute : PropertyAttribute {
    ReadOnlyAttribute() = default;
};

/// The attributes of the field `Field` (a member pointer): it derives from each one. None by default.
template <auto Field>
struct FieldAttributes {};

/// True when the field `Field` carries the attribute `Attribute`.
template <class Attribute, auto Field>
inline constexpr bool HasFieldAttribute = std::is_base_of_v<Attribute, FieldAttributes<Field>>;

/// The description an inspector shows for the field `Field`; empty when it has none.
template <auto Field>
constexpr std::string_view FieldTooltip() {
    if constexpr (requires { FieldAttributes<Field>::tooltip; })
        return FieldAttributes<Field>::tooltip;
    else
        return {};
}

/// The header an inspector shows above the field `Field`; empty when it has none.
template <auto Field>
constexpr std::string_view FieldHeader() {
    if constexpr (requires { FieldAttributes<Field>::header; })
        return FieldAttributes<Field>::header;
    else
        return {};
}
