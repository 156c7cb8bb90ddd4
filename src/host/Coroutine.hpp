#pragma once
// The one place that knows where the coroutine support lives: <coroutine> on current compilers,
// <experimental/coroutine> on Emscripten's older libc++.
#if __has_include(<coroutine>) && !defined(FC_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace host::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace host::coro
#else
#include <experimental/coroutine>
namespace host::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace host::coro
#endif
