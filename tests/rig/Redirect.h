// Scoped redirection of an import or of a COM method, so that the code under test needs no seam of its own:
//
//     const auto clock = REDIRECT(GetTickCount, [&](auto /*real*/) { return now; });
//
// The replacement gets the function that it replaces, then the call's arguments. Redirect before any thread that
// makes the call starts, and keep the result until that thread has ended.
#pragma once

#include "platform/Scoped.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#define REDIRECT_IN(module, function, ...)                                                                             \
    Redirect<decltype(&function), __LINE__>(FindImport(module, #function), __VA_ARGS__)
#define REDIRECT(function, ...) REDIRECT_IN(nullptr, function, __VA_ARGS__)

// The entry of a module's import address table, or null. A null module stands for the program itself.
void** FindImport(HMODULE module, const char* function);

// Keeps another function in a table of function pointers.
class Redirection {
public:
    Redirection(void** slot, void* function, std::shared_ptr<void> state);
    Redirection(Redirection&& other) noexcept;
    ~Redirection();

private:
    void** m_slot;
    void* m_original;
    std::shared_ptr<void> m_state;
};

namespace redirect {

// Each redirection in the source gets a thunk of its own, told apart by its lambda's type and its line.
template <typename Replacement, int line, typename Function>
struct Site {
    static inline Replacement* replacement;
    static inline Function real;
};

template <typename Replacement, int line, typename Function>
struct Thunk;

template <typename Replacement, int line, typename Result, typename... Args>
struct Thunk<Replacement, line, Result(WINAPI*)(Args...)> : Site<Replacement, line, Result(WINAPI*)(Args...)> {
    static Result WINAPI Call(Args... args) { return (*Thunk::replacement)(Thunk::real, args...); }
};

#ifndef _WIN64 // where the C library has a calling convention of its own
template <typename Replacement, int line, typename Result, typename... Args>
struct Thunk<Replacement, line, Result(__cdecl*)(Args...)> : Site<Replacement, line, Result(__cdecl*)(Args...)> {
    static Result __cdecl Call(Args... args) { return (*Thunk::replacement)(Thunk::real, args...); }
};
#endif

} // namespace redirect

template <typename Function, int line = 0, typename Replacement>
[[nodiscard]] Redirection Redirect(void** slot, Replacement replacement)
{
    if (!slot)
        throw std::logic_error("the module does not import the function that is to be redirected");

    using Thunk = redirect::Thunk<Replacement, line, Function>;
    auto state = std::make_shared<Replacement>(std::move(replacement));
    Thunk::replacement = state.get();
    Thunk::real = reinterpret_cast<Function>(*slot);
    return {slot, reinterpret_cast<void*>(&Thunk::Call), std::move(state)};
}

// Redirects a method for every object that shares this one's table. The replacement's first argument after the
// real method is the object.
template <typename Interface, typename Result, typename... Args, typename Replacement>
[[nodiscard]] Redirection RedirectMethod(IUnknown* object, Result (STDMETHODCALLTYPE Interface::*method)(Args...),
                                         Replacement replacement)
{
    // GCC's pointer to a virtual method begins with one more than the method's offset in the table.
    uintptr_t offset;
    std::memcpy(&offset, &method, sizeof offset);
    void** table = *reinterpret_cast<void***>(object);
    return Redirect<Result(WINAPI*)(Interface*, Args...)>(&table[offset / sizeof(void*)], std::move(replacement));
}

// A replacement that does nothing but answer.
#define ANSWER(result) [=](auto...) { return result; }
