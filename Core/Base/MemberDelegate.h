#pragma once
// Delegates that call a member function on a bound object. The function may
// belong to any base of T: the pointer-to-member carries the address adjustment
// for bases that are not the first.
#include "Core/Base/Delegate.h"

// g++'s vptr check takes the adjusted object of a base's member function for a
// wrong dynamic type (clang's agrees the call is sound), so it is off for it.
#if defined(__GNUC__) && !defined(__clang__)
#define ZM_MEMBER_CALL __attribute__((no_sanitize("vptr")))
#else
#define ZM_MEMBER_CALL
#endif

namespace base {

template <typename T, typename R>
class MemberDelegate0 : public Delegate0<R> {
public:
    using Method = R (T::*)();

    MemberDelegate0(T* object, Method method) : mMethod(method), mObject(object) {}

    void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    ZM_MEMBER_CALL R Invoke() override { return (mObject->*mMethod)(); }

private:
    Method mMethod;
    T* mObject;
};

template <typename T, typename A1, typename R>
class MemberDelegate1 : public Delegate1<A1, R> {
public:
    using Method = R (T::*)(A1);

    MemberDelegate1(T* object, Method method) : mMethod(method), mObject(object) {}

    void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    ZM_MEMBER_CALL R Invoke(A1 a1) override { return (mObject->*mMethod)(a1); }

private:
    Method mMethod;
    T* mObject;
};

template <typename T, typename A1, typename A2, typename R>
class MemberDelegate2 : public Delegate2<A1, A2, R> {
public:
    using Method = R (T::*)(A1, A2);

    MemberDelegate2(T* object, Method method) : mObject(object), mMethod(method) {}

    void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    ZM_MEMBER_CALL R Invoke(A1 a1, A2 a2) override { return (mObject->*mMethod)(a1, a2); }

private:
    T* mObject;
    Method mMethod;
};

}  // namespace base

#undef ZM_MEMBER_CALL
