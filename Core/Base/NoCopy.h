#pragma once

namespace base {

// A base that forbids copying.
class NoCopy {
public:
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;

protected:
    ~NoCopy() = default;
};

}  // namespace base
