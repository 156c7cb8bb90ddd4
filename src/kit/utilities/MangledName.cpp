#include "utilities/MangledName.hpp"

#include <cstddef>

namespace mangled_name {
namespace {

// Stands for a name that is read but cannot be printed here (a lambda with parameters): fine inside
// what is skipped, a failure when it is the answer.
constexpr char kUnprintable = '\x01';

/// A recursive-descent reader of the parts of the Itanium mangling that type names are made of. It
/// keeps only the last unqualified name of the outermost name; everything else (template arguments,
/// the function around a local class, its parameter types) is read only to be skipped. Expressions
/// (decltype, template arguments computed from them) are not read: the reader fails on them.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    std::optional<std::string> ClassName() {
        if (Peek() == '*') ++pos_;  // GCC's mark on the names of types with internal linkage
        std::string last;
        Name(&last);
        if (!ok_ || pos_ != s_.size() || last.empty() || last.find(kUnprintable) != std::string::npos ||
            last == "(anonymous namespace)")
            return std::nullopt;
        return last;
    }

  private:
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
    bool Fail() {
        ok_ = false;
        pos_ = s_.size();
        return false;
    }
    bool Expect(char c) {
        if (Peek() != c) return Fail();
        ++pos_;
        return true;
    }
    /// A decimal number; false (nothing read) when there is none.
    bool Number(std::size_t* n) {
        if (!IsDigit(Peek())) return false;
        std::size_t v = 0;
        while (IsDigit(Peek())) {
            v = v * 10 + static_cast<std::size_t>(Peek() - '0');
            if (v > s_.size()) return Fail();
            ++pos_;
        }
        *n = v;
        return true;
    }

    // <source-name> ::= <length> <identifier>
    void SourceName(std::string* out) {
        std::size_t n = 0;
        if (!Number(&n) || n == 0 || n > s_.size() - pos_) {
            Fail();
            return;
        }
        const std::string_view id = s_.substr(pos_, n);
        pos_ += n;
        *out = id.substr(0, 10) == "_GLOBAL__N" ? "(anonymous namespace)" : std::string(id);
    }

    /// "{<what>#<n>}" from an optional <number> and "_": no number is #1, number k is #k+2.
    void Discriminated(const char* what, std::string* out) {
        std::size_t n = 0;
        const bool numbered = Number(&n);
        if (!Expect('_')) return;
        *out = std::string("{") + what + "#" + std::to_string(numbered ? n + 2 : 1) + "}";
    }

    // <unqualified-name>, with its ABI tags. Constructors, destructors and operators leave `out`
    // empty: they only ever name the function around a local class.
    void UnqualifiedName(std::string* out) {
        out->clear();
        const char c = Peek();
        if (c == 'L') {  // internal linkage, before a source name
            ++pos_;
            SourceName(out);
        } else if (IsDigit(c)) {
            SourceName(out);
        } else if (c == 'U' && Peek(1) == 't') {
            pos_ += 2;
            Discriminated("unnamed type", out);
        } else if (c == 'U' && Peek(1) == 'l') {
            pos_ += 2;
            const bool none = Peek() == 'v' && Peek(1) == 'E';
            while (ok_ && Peek() != 'E') Type();
            if (!Expect('E')) return;
            Discriminated("lambda()", out);
            if (!none) *out = std::string(1, kUnprintable);
        } else if (c == 'C' && Peek(1) >= '1' && Peek(1) <= '5') {
            pos_ += 2;
        } else if (c == 'C' && Peek(1) == 'I' && (Peek(2) == '1' || Peek(2) == '2')) {
            pos_ += 3;
            Type();  // the base class of an inheriting constructor
        } else if (c == 'D' && (Peek(1) == '0' || Peek(1) == '1' || Peek(1) == '2' || Peek(1) == '5')) {
            pos_ += 2;
        } else if (c == 'c' && Peek(1) == 'v') {  // conversion operator
            pos_ += 2;
            Type();
        } else if (c == 'l' && Peek(1) == 'i') {  // literal operator
            pos_ += 2;
            std::string ignored;
            SourceName(&ignored);
        } else if (c == 'v' && IsDigit(Peek(1))) {  // vendor operator
            pos_ += 2;
            std::string ignored;
            SourceName(&ignored);
        } else if (IsLower(c) && IsLower(Peek(1))) {
            pos_ += 2;
        } else {
            Fail();
            return;
        }
        while (ok_ && Peek() == 'B') {
            ++pos_;
            std::string tag;
            SourceName(&tag);
            *out += "[abi:" + tag + "]";
        }
    }

    // <substitution> ::= S_ | S <seq-id> _ | Sa | Sb | Ss | Si | So | Sd   (St is read by the callers)
    void Substitution() {
        if (!Expect('S')) return;
        const char c = Peek();
        if (c == 'a' || c == 'b' || c == 's' || c == 'i' || c == 'o' || c == 'd') {
            ++pos_;
            return;
        }
        while ((IsDigit(Peek()) || (Peek() >= 'A' && Peek() <= 'Z'))) ++pos_;
        Expect('_');
    }

    // <template-param> ::= T_ | T <number> _
    void TemplateParam() {
        if (!Expect('T')) return;
        std::size_t n = 0;
        Number(&n);
        Expect('_');
    }

    void TemplateArgs() {
        if (!Expect('I')) return;
        while (ok_ && Peek() != 'E') TemplateArg();
        Expect('E');
    }

    void TemplateArg() {
        const char c = Peek();
        if (c == 'L') {
            Literal();
        } else if (c == 'J') {  // argument pack
            ++pos_;
            while (ok_ && Peek() != 'E') TemplateArg();
            Expect('E');
        } else if (c == 'X') {
            Fail();  // an expression
        } else {
            Type();
        }
    }

    // <expr-primary> ::= L <type> <value> E | L _Z <encoding> E | LZ <encoding> E
    void Literal() {
        if (!Expect('L')) return;
        if (Peek() == '_' && Peek(1) == 'Z') {
            pos_ += 2;
            Encoding();
        } else if (Peek() == 'Z') {
            ++pos_;
            Encoding();
        } else {
            Type();
            while (ok_ && Peek() != 'E') {
                if (pos_ >= s_.size()) Fail();
                ++pos_;
            }
        }
        Expect('E');
    }

    // <encoding> ::= <name> [<bare-function-type>], as found inside Z ... E and L_Z ... E.
    void Encoding() {
        std::string ignored;
        Name(&ignored);
        while (ok_ && Peek() != 'E') Type();
    }

    // <nested-name> ::= N [<CV-qualifiers>] [<ref-qualifier>] <prefix> <unqualified-name> E
    void NestedName(std::string* last) {
        if (!Expect('N')) return;
        while (Peek() == 'r' || Peek() == 'V' || Peek() == 'K') ++pos_;
        if (Peek() == 'R' || Peek() == 'O') ++pos_;
        bool any = false;
        while (ok_ && Peek() != 'E') {
            const char c = Peek();
            if (c == 'S' && Peek(1) == 't') {
                pos_ += 2;
                *last = "std";
            } else if (c == 'S') {
                Substitution();
                last->clear();
            } else if (c == 'I') {
                if (!any) Fail();
                TemplateArgs();  // belongs to the name before it: the last name stays
            } else if (c == 'T') {
                TemplateParam();
                last->clear();
            } else if (c == 'M') {
                ++pos_;  // the name before it is a data member whose initializer holds the rest
            } else if (c == 'D' && (Peek(1) == 't' || Peek(1) == 'T')) {
                Fail();  // decltype
            } else {
                UnqualifiedName(last);
            }
            any = true;
        }
        if (!any) Fail();
        Expect('E');
    }

    // <local-name> ::= Z <encoding> E <entity name> [<discriminator>] | Z <encoding> E s [...]
    void LocalName(std::string* last) {
        if (!Expect('Z')) return;
        Encoding();
        if (!Expect('E')) return;
        if (Peek() == 's') {  // a string literal: no class
            ++pos_;
            last->clear();
        } else {
            if (Peek() == 'd') {  // inside a default argument: d [<number>] _
                ++pos_;
                std::size_t n = 0;
                Number(&n);
                if (!Expect('_')) return;
            }
            Name(last);
        }
        if (Peek() == '_') {  // discriminator: _ <digit> or __ <number> _
            ++pos_;
            std::size_t n = 0;
            if (Peek() == '_') {
                ++pos_;
                if (!Number(&n)) Fail();
                Expect('_');
            } else if (IsDigit(Peek())) {
                ++pos_;
            } else {
                Fail();
            }
        }
    }

    // <name> ::= <nested-name> | <local-name> | <unscoped-name> [<template-args>]
    //          | <substitution> [<template-args>]
    void Name(std::string* last) {
        const char c = Peek();
        if (c == 'N') {
            NestedName(last);
            return;
        }
        if (c == 'Z') {
            LocalName(last);
            return;
        }
        if (c == 'S' && Peek(1) == 't') {
            pos_ += 2;
            UnqualifiedName(last);
        } else if (c == 'S') {
            Substitution();
            last->clear();
        } else {
            UnqualifiedName(last);
        }
        if (ok_ && Peek() == 'I') TemplateArgs();
    }

    // <type>: read and dropped.
    void Type() {
        static constexpr std::string_view kBuiltins = "vwbcahstijlmxynofdegz";
        const char c = Peek();
        if (c == 'r' || c == 'V' || c == 'K' || c == 'P' || c == 'R' || c == 'O' || c == 'C' || c == 'G') {
            ++pos_;
            Type();
        } else if (c != '\0' && kBuiltins.find(c) != std::string_view::npos) {
            ++pos_;
        } else if (c == 'u') {  // vendor type
            ++pos_;
            std::string ignored;
            SourceName(&ignored);
            if (ok_ && Peek() == 'I') TemplateArgs();
        } else if (c == 'U') {  // vendor qualifier
            ++pos_;
            std::string ignored;
            SourceName(&ignored);
            if (ok_ && Peek() == 'I') TemplateArgs();
            Type();
        } else if (c == 'D') {
            BuiltinD();
        } else if (c == 'F') {  // function type: F [Y] <return and parameter types> [<ref-qualifier>] E
            ++pos_;
            if (Peek() == 'Y') ++pos_;
            while (ok_ && Peek() != 'E') {
                if ((Peek() == 'R' || Peek() == 'O') && Peek(1) == 'E') {
                    ++pos_;
                    continue;
                }
                Type();
            }
            Expect('E');
        } else if (c == 'A') {  // array: A <number> _ <type> | A _ <type>
            ++pos_;
            std::size_t n = 0;
            if (Peek() != '_' && !Number(&n)) Fail();
            Expect('_');
            Type();
        } else if (c == 'M') {  // pointer to member: M <class> <member type>
            ++pos_;
            Type();
            Type();
        } else if (c == 'T') {
            TemplateParam();
            if (ok_ && Peek() == 'I') TemplateArgs();
        } else if (c == 'S' || c == 'N' || c == 'Z' || IsDigit(c)) {
            std::string ignored;
            Name(&ignored);
        } else {
            Fail();
        }
    }

    // The types that start with D.
    void BuiltinD() {
        const char c = Peek(1);
        pos_ += 2;
        std::size_t n = 0;
        switch (c) {
            case 'a':
            case 'c':
            case 'd':
            case 'e':
            case 'f':
            case 'h':
            case 'i':
            case 'n':
            case 's':
            case 'u':
                return;  // auto, decltype(auto), decimal floats, half, char32_t, nullptr_t, char16_t, char8_t
            case 'F':
            case 'B':
            case 'U':  // _FloatN, _BitInt(N), unsigned _BitInt(N)
                if (!Number(&n)) Fail();
                Expect('_');
                return;
            case 'p':  // pack expansion
            case 'o':  // noexcept, before a function type
            case 'x':  // transaction_safe, before a function type
                Type();
                return;
            case 'v':  // vector: Dv <number> _ <type>
                if (!Number(&n)) Fail();
                Expect('_');
                Type();
                return;
            default:
                Fail();  // decltype and exception specifications hold expressions
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

std::optional<std::string> BareClassName(std::string_view mangled) {
    return Reader(mangled).ClassName();
}

}  // namespace mangled_name
