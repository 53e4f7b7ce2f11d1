#pragma once
// C++20 coroutines. The web build's standard library (the one its toolchain ships) still keeps
// them under std::experimental; its compiler looks them up there, so they are named into std
// for our code and nothing else changes.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
