#pragma once
// Anything that may be queued in a DeferredDeleteManager: deleted after the
// update that dropped it, through this virtual destructor.
namespace base {

class DeferredDeletable {
public:
    DeferredDeletable() = default;
    DeferredDeletable(const DeferredDeletable&) = delete;
    DeferredDeletable& operator=(const DeferredDeletable&) = delete;
    virtual ~DeferredDeletable() = default;
};

}  // namespace base
