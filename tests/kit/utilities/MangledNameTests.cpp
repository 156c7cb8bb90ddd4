// The class names of log prefixes, read from mangled type names without a demangler: for classes in
// every shape the game or a test could give (namespaces, nesting, templates with awkward arguments,
// local, unnamed and ABI-tagged classes) the reader gives the demangler's bare name, and it declines
// what it cannot print. The browser's log prefixes use the reader, the desktop's the demangler: both
// must name every class alike.
#include "utilities/MangledName.hpp"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "utilities/ExtensionMethods.hpp"

namespace Zintra::Shapes {
struct Plain {};
struct Outer {
    struct Inner {
        struct Deepest {};
    };
};
template <class... T>
struct Pack {
    struct Inner {};
};
template <int N>
struct Number {};
template <bool B>
struct Flag {};
template <auto P>
struct Value {};
template <template <class...> class C>
struct Takes {};
struct WithMember {
    int Method(double) const { return 0; }
    int field = 0;
};
struct [[gnu::abi_tag("v2")]] Tagged{};
inline int Global = 0;

inline const std::type_info& LocalInFunction(int, const char*) {
    struct Local {};
    return typeid(Local);
}
inline const std::type_info& TwoLocals(bool first) {
    if (first) {
        struct Twin {};
        return typeid(Twin);
    }
    struct Twin {};
    return typeid(Twin);
}
template <class T>
const std::type_info& LocalTypeOfTemplate(T) {
    struct Local {};
    return typeid(Local);
}

struct Maker {
    const std::type_info* made = nullptr;
    Maker() {
        struct InConstructor {};
        made = &typeid(InConstructor);
    }
    const std::type_info& operator()(int) const {
        struct InOperator {};
        return typeid(InOperator);
    }
    const std::type_info& InLambda() const {
        return [] {
            struct InLambda {};
            return std::ref(typeid(InLambda));
        }();
    }
};
}  // namespace Zintra::Shapes

struct ExtensionMethodsTestAccess {
    static std::string ShortTypeName(const std::type_info& type) {
        return ExtensionMethods::ShortTypeName(type);
    }
};

namespace {
struct Hidden {
    struct Inside {};
};

std::string Demangled(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? text.get() : type.name();
}

TEST(MangledName, ReadsTheBareNameOfEveryShapeOfClass) {
    using namespace Zintra::Shapes;
    const auto lambda = [] {};
    const auto second = [] {};
    struct {
        int x;
    } unnamed{};
    struct Case {
        const std::type_info& type;
        const char* bare;
    };
    const Case cases[] = {
        {typeid(Plain), "Plain"},
        {typeid(Outer::Inner::Deepest), "Deepest"},
        {typeid(Hidden), "Hidden"},
        {typeid(Hidden::Inside), "Inside"},
        {typeid(std::runtime_error), "runtime_error"},
        {typeid(std::string), "basic_string"},
        {typeid(std::vector<std::vector<std::string>>), "vector"},
        {typeid(Pack<>), "Pack"},
        {typeid(Pack<int, char, Plain, Outer::Inner>::Inner), "Inner"},
        {typeid(Pack<void (*)(int, const char*, ...), int (WithMember::*)(double) const, int WithMember::*>),
         "Pack"},
        {typeid(Pack<int[3], int(&)[4], int*&&, const volatile char* const*, void() noexcept>::Inner),
         "Inner"},
        {typeid(Pack<char8_t, char16_t, char32_t, wchar_t, std::nullptr_t, long double, unsigned long long>),
         "Pack"},
        {typeid(Pack<std::array<int, 5>, Number<-3>, Flag<true>, Value<nullptr>>::Inner), "Inner"},
        {typeid(Takes<std::vector>), "Takes"},
        {typeid(Pack<Pack<Pack<int>>, std::unique_ptr<Plain>>::Inner), "Inner"},
        {typeid(Tagged), "Tagged[abi:v2]"},
        {typeid(Pack<Tagged>::Inner), "Inner"},
        {LocalInFunction(0, nullptr), "Local"},
        {TwoLocals(true), "Twin"},
        {TwoLocals(false), "Twin"},
        {LocalTypeOfTemplate(Pack<int, Plain>{}), "Local"},
        {*Maker().made, "InConstructor"},
        {Maker()(1), "InOperator"},
        {Maker().InLambda(), "InLambda"},
        {typeid(unnamed), "{unnamed type#1}"},
        {typeid(lambda), "{lambda()#1}"},
        {typeid(second), "{lambda()#2}"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> bare = mangled_name::BareClassName(c.type.name());
        ASSERT_TRUE(bare) << c.type.name() << " (" << Demangled(c.type) << ") is not read";
        EXPECT_EQ(*bare, c.bare) << c.type.name() << " (" << Demangled(c.type) << ")";
        // The desktop's log prefixes read the same name through the runtime's demangler.
        EXPECT_EQ(ExtensionMethodsTestAccess::ShortTypeName(c.type), c.bare) << Demangled(c.type);
    }
}

TEST(MangledName, DeclinesWhatItCannotPrintAndTheDemanglerSaysInstead) {
    const auto withParameters = [](int, const char*) {};
    const char* const unreadable[] = {
        typeid(withParameters).name(),
        typeid(Zintra::Shapes::Value<&Zintra::Shapes::Global>).name(),  // an address: an expression
        "",
        "N6Zintra",            // cut short
        "N6Zintra40TooLongE",  // a length past the end
        "N12_GLOBAL__N_1E",    // a namespace, no class
        "N1ADtfL0p_EE",        // decltype
        "Pi",                  // not a class
        "3FooE",               // something after the name
    };
    for (const char* name : unreadable) EXPECT_FALSE(mangled_name::BareClassName(name)) << '"' << name << '"';
    // Natively the demangler stands in, with today's text.
    EXPECT_EQ(ExtensionMethods::ClassName(withParameters), "{lambda(int, char const*)#1}");
}

}  // namespace
