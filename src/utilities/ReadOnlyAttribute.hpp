#pragma once
// Inspector field attributes: ReadOnlyAttribute marks a component field that an inspector shows
// without letting it be edited. Nothing at run time reads them; they are attached per field by
// specialising FieldAttributes on the field's member pointer:
//   template <> struct FieldAttributes<&AudioManager::muteEverything> : ReadOnlyAttribute {};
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
