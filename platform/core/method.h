// Bound methods: an object pointer and a trampoline that calls one member
// function on it. Unlike std::function they compare with ==, so a hook can tell
// its own method from the one it replaced; copying never allocates.
#pragma once

#include <utility>

template <class Member> struct TMemberClass;
template <class Class, class R, class... Args> struct TMemberClass<R (Class::*)(Args...)> {
    using Type = Class;
};

template <class Signature> class TMethod;

template <class R, class... Args> class TMethod<R(Args...)> {
public:
    constexpr TMethod() = default;

    // The method Member of the object, e.g. TWndMethod::Bind<&TMyControl::WndProc>(this).
    template <auto Member, class Object> static TMethod Bind(Object *object)
    {
        using Class = typename TMemberClass<decltype(Member)>::Type;
        return TMethod(static_cast<Class *>(object), &Invoke<Class, Member>);
    }

    // Calling an empty method is a programming error.
    R operator()(Args... args) const { return FCode(FObject, std::forward<Args>(args)...); }

    explicit operator bool() const { return FCode != nullptr; }
    bool operator==(const TMethod &) const = default;

private:
    using TCode = R (*)(void *, Args...);

    TMethod(void *object, TCode code) : FObject(object), FCode(code) {}

    template <class Class, auto Member> static R Invoke(void *object, Args... args)
    {
        return (static_cast<Class *>(object)->*Member)(std::forward<Args>(args)...);
    }

    void *FObject = nullptr;
    TCode FCode = nullptr;
};
