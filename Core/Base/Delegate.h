#pragma once
// Callable objects behind one abstract interface per signature, so that layers,
// widgets and screens can call back into objects without knowing their classes.
// R is the result type (void allowed); A1, A2 are the argument types.
namespace base {

template <typename R>
class Delegate0 {
public:
    // The bound object of a member delegate, the function of a static one.
    virtual void* GetTarget() const = 0;
    // Identifies the bound member function; null for a static delegate.
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate0() {}
    virtual R Invoke() = 0;
};

template <typename A1, typename R>
class Delegate1 {
public:
    virtual void* GetTarget() const = 0;
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate1() {}
    virtual R Invoke(A1 a1) = 0;
};

template <typename A1, typename A2, typename R>
class Delegate2 {
public:
    virtual void* GetTarget() const = 0;
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate2() {}
    virtual R Invoke(A1 a1, A2 a2) = 0;
};

}  // namespace base
