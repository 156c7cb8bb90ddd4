#pragma once
// Reads the bare name of a class out of its mangled type name (std::type_info::name() under the
// Itanium C++ ABI of GCC and Clang) without a demangler: the log prefixes need only the last name,
// and the runtime's full demangler is tens of KB of a browser page.
#include <optional>
#include <string>
#include <string_view>

namespace mangled_name {

/// The last unqualified name of the class that `mangled` names, as a demangler would print it with
/// namespaces, enclosing classes and functions, and template arguments left out: "AudioManager" for
/// "N6Zintra12AudioManagerE", "Inner" for "N6HolderIiE5InnerE", "Local" for a class inside a
/// function, "Foo[abi:v2]" for an ABI-tagged class, "{unnamed type#1}" and "{lambda()#1}" for an
/// unnamed class and a lambda without parameters. None for what it cannot read (a lambda with
/// parameters, a name that holds an expression, anything malformed or not a class).
std::optional<std::string> BareClassName(std::string_view mangled);

}  // namespace mangled_name
