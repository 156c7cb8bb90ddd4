#pragma once
// Handlers of the event bus: an operation bound to a receiver object, or to no receiver for a free or
// static function. Two handlers are equal when they name the same operation on the same receiver, so a
// component can unsubscribe with a handler built afresh from `this` and the same member function.
//
//   Messenger<int>::Handler(this, &Pad::OnUpdateValue)   member function (const and noexcept ones too)
//   Messenger<int>::Handler(&FreeFunction)                free or static function, no receiver
//   Messenger<int>::Handler(&callableObject)              a lambda or functor object the caller keeps
//                                                         alive; equal only to handlers built from the
//                                                         same object (its address is the receiver)
//   Messenger<int>::Handler()  or  Handler(nullptr)       the empty handler: names no operation
//
// Handlers do not own their receiver: a receiver must outlive its registration.
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

// The identity of one handler type (kind, argument types and result type). There is exactly one object
// per type and types are compared by its address; `name` is only for messages and may be shared.
struct MessengerHandlerType {
    std::string_view name;
};

namespace messenger_detail {

// How a broadcast argument reaches the handlers: small scalars by value, everything else by const
// reference, so one handler cannot alter the value the next handler sees.
template <class A>
using Param = std::conditional_t<std::is_reference_v<A> || std::is_scalar_v<A>, A, const A&>;

template <class M>
struct MemberClass;
template <class T, class C>
struct MemberClass<T C::*> {
    using type = C;
};

// "Callback" for a plain handler without arguments, "Callback`2" for one with two, "Func`2" for a
// function handler with one argument (the result counts as a type parameter).
template <bool IsFunction, std::size_t TypeParameters>
struct ShortName {
    static constexpr std::array<char, 32> text = [] {
        std::array<char, 32> out{};
        const std::string_view kind = IsFunction ? "Func" : "Callback";
        std::size_t n = 0;
        for (char c : kind) out[n++] = c;
        if (TypeParameters > 0) {
            out[n++] = '`';
            char digits[20] = {};
            std::size_t d = 0;
            for (std::size_t v = TypeParameters; v > 0; v /= 10)
                digits[d++] = static_cast<char>('0' + v % 10);
            while (d > 0) out[n++] = digits[--d];
        }
        return out;
    }();
    static constexpr std::string_view value{text.data()};
};

template <class R, class F, class... P>
concept CompatibleCallable = std::is_invocable_v<F, P...> &&
    (std::is_void_v<R> ? std::is_void_v<std::invoke_result_t<F, P...>>
                       : std::is_convertible_v<std::invoke_result_t<F, P...>, R>);

// Calling or registering an empty handler where an operation is needed. Throws std::invalid_argument.
[[noreturn]] void ThrowEmptyHandler(std::string_view what);
// A member function handler without a receiver. Throws std::invalid_argument.
[[noreturn]] void ThrowNullReceiver();

}  // namespace messenger_detail

class MessengerInternal;
template <class Signature>
class MessengerHandler;

// The type-erased form the event table stores: enough to compare handlers and to call them once the
// caller knows their type.
class MessengerHandlerBase {
  public:
    const MessengerHandlerType& Type() const noexcept { return *type_; }
    bool IsEmpty() const noexcept { return invoker_ == nullptr; }

    friend bool operator==(const MessengerHandlerBase& a, const MessengerHandlerBase& b) noexcept {
        return a.invoker_ == b.invoker_ && a.receiver_ == b.receiver_ &&
               std::memcmp(a.operation_, b.operation_, sizeof a.operation_) == 0;
    }

  protected:
    explicit MessengerHandlerBase(const MessengerHandlerType& type) noexcept : type_(&type) {}

  private:
    template <class Signature>
    friend class MessengerHandler;
    friend class MessengerInternal;

    using ErasedInvoker = void (*)();
    // Room for any member function pointer of the Itanium ABI (pointer plus this-adjustment).
    static constexpr std::size_t kOperationSize = 2 * sizeof(void*);

    const MessengerHandlerType* type_;
    void* receiver_ = nullptr;
    // Instantiated per receiver class, operation type and signature; null for the empty handler.
    ErasedInvoker invoker_ = nullptr;
    alignas(void*) unsigned char operation_[kOperationSize] = {};
};

template <class R, class... Args>
class MessengerHandler<R(Args...)> : public MessengerHandlerBase {
    static_assert((!std::is_rvalue_reference_v<Args> && ...), "broadcast arguments are passed as lvalues");

  public:
    static constexpr bool kIsFunction = !std::is_void_v<R>;
    using Invoker = R (*)(const MessengerHandlerBase&, messenger_detail::Param<Args>...);

    static const MessengerHandlerType& StaticType() noexcept { return typeInfo_; }

    MessengerHandler() noexcept : MessengerHandlerBase(typeInfo_) {}
    MessengerHandler(std::nullptr_t) noexcept : MessengerHandler() {}

    // A free or static function; a null pointer gives the empty handler.
    template <class F>
    requires std::is_function_v<F> &&
        messenger_detail::CompatibleCallable<R, F*, messenger_detail::Param<Args>...>
        MessengerHandler(F* function)
    noexcept : MessengerHandler() {
        if (function != nullptr) Bind(nullptr, function, &CallFunction<F*>);
    }

    // A member function of `receiver` (or of one of its bases); a null member pointer gives the empty
    // handler, a null receiver throws std::invalid_argument.
    template <class Obj, class M>
    requires std::is_member_function_pointer_v<M> && messenger_detail::CompatibleCallable < R, M,
        std::conditional_t < std::is_const_v<Obj>,
    const typename messenger_detail::MemberClass<M>::type,
        typename messenger_detail::MemberClass<M>::type > *,
        messenger_detail::Param<Args>... > MessengerHandler(Obj* receiver, M method) : MessengerHandler() {
        using C = typename messenger_detail::MemberClass<M>::type;
        using Target = std::conditional_t<std::is_const_v<Obj>, const C, C>;
        if (method == nullptr) return;
        if (receiver == nullptr) messenger_detail::ThrowNullReceiver();
        // Normalising to the class that declares the operation (and dropping const, which the
        // constraint has already checked) makes handlers built from a derived, base or const pointer
        // to the same object equal.
        Target* target = receiver;
        Bind(const_cast<C*>(target), method, &CallMember<C, M>);
    }

    // A callable object (lambda, functor) that the caller keeps alive; `callable` is the receiver.
    template <class F>
    requires std::is_class_v<F> && requires { &F::operator(); }
    explicit MessengerHandler(F* callable) : MessengerHandler(callable, &F::operator()) {}

    // Calls the operation; throws std::invalid_argument for the empty handler.
    R operator()(messenger_detail::Param<Args>... args) const {
        if (IsEmpty()) messenger_detail::ThrowEmptyHandler("Called a handler that names no operation");
        return Invoke(*this, std::forward<messenger_detail::Param<Args>>(args)...);
    }

    // Calls a stored handler known to be of this type and not empty (the event table guarantees both).
    static R Invoke(const MessengerHandlerBase& handler, messenger_detail::Param<Args>... args) {
        return reinterpret_cast<Invoker>(handler.invoker_)(
            handler, std::forward<messenger_detail::Param<Args>>(args)...);
    }

  private:
    friend class MessengerInternal;

    explicit MessengerHandler(const MessengerHandlerBase& stored) noexcept : MessengerHandlerBase(stored) {}

    template <class Op>
    void Bind(void* receiver, Op operation, Invoker invoker) noexcept {
        static_assert(sizeof(Op) <= kOperationSize && std::is_trivially_copyable_v<Op>);
        receiver_ = receiver;
        std::memcpy(operation_, &operation, sizeof(Op));
        invoker_ = reinterpret_cast<ErasedInvoker>(invoker);
    }

    template <class Op>
    static Op OperationOf(const MessengerHandlerBase& handler) noexcept {
        Op operation;
        std::memcpy(&operation, handler.operation_, sizeof(Op));
        return operation;
    }

    template <class Fp>
    static R CallFunction(const MessengerHandlerBase& handler, messenger_detail::Param<Args>... args) {
        return static_cast<R>(
            std::invoke(OperationOf<Fp>(handler), std::forward<messenger_detail::Param<Args>>(args)...));
    }

    template <class Target, class M>
    static R CallMember(const MessengerHandlerBase& handler, messenger_detail::Param<Args>... args) {
        return static_cast<R>(std::invoke(OperationOf<M>(handler), static_cast<Target*>(handler.receiver_),
                                          std::forward<messenger_detail::Param<Args>>(args)...));
    }

    // Non-const so that no two types can ever be folded onto one address.
    static inline MessengerHandlerType typeInfo_{
        messenger_detail::ShortName<kIsFunction, sizeof...(Args) + (kIsFunction ? 1 : 0)>::value};
};
