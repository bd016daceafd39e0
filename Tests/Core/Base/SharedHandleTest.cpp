/*
 * Checks when two kinds of shared handle dispose of their object. SharedRef works with a count
 * that lives outside the handle and calls the object's Release at the last reference, while
 * SharedOwner takes just a pointer and deletes it. The tests see a disposal through the ids that
 * FakeResource appends to a static list, or through the counter that Owned raises in its
 * destructor. The fixture empties the static list before each SharedRef test.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedOwner.h"
#include "Core/Base/SharedRef.h"

namespace base {
namespace {

// Stands in for a resource and its manager: Release disposes of the object and
// frees the count, and records that it ran.
struct FakeResource {
    // Release deletes through the base type, so a FakeTexture needs this to be virtual.
    virtual ~FakeResource() = default;
    // The id is recorded first because the object is gone after the last line. The count goes as
    // well, so a handle must not touch either once it has called this.
    void Release() {
        released.push_back(id);
        delete count;
        delete this;
    }
    static SharedRef<FakeResource> Create(int id) {
        auto* resource = new FakeResource;
        resource->id = id;
        // Starts at 0, since the handle adds its own reference: three handles later give a count
        // of 3.
        resource->count = new std::int32_t(0);
        return SharedRef<FakeResource>(resource, resource->count);
    }

    int id = 0;
    std::int32_t* count = nullptr;
    static std::vector<int> released;
};
std::vector<int> FakeResource::released;

struct FakeTexture : FakeResource {};

class SharedRefTest : public ::testing::Test {
protected:
    void SetUp() override { FakeResource::released.clear(); }
};

TEST_F(SharedRefTest, ThreeHandlesReleasedInAnyOrderDisposeOnceAtTheLast) {
    // The six possible orders of releasing three handles. Whichever goes last has to be the one
    // that disposes.
    const std::array<std::array<int, 3>, 6> orders = {
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    for (const auto& order : orders) {
        // Id 1 is used again in each round, so an entry from the previous round would spoil the
        // check.
        FakeResource::released.clear();
        std::array<SharedRef<FakeResource>, 3> handles;
        handles[0] = FakeResource::Create(1);
        handles[1] = handles[0];
        // Goes through a temporary handle, which must leave no extra reference behind: the count
        // is 3 afterwards, not 4.
        handles[2] = SharedRef<FakeResource>(handles[1]);
        EXPECT_EQ(*handles[0].GetCount(), 3);
        handles[order[0]].Reset();
        handles[order[1]].Reset();
        EXPECT_TRUE(FakeResource::released.empty());
        EXPECT_EQ(handles[order[0]].Get(), nullptr);
        handles[order[2]].Reset();
        EXPECT_EQ(FakeResource::released, std::vector<int>{1});
    }
}

TEST_F(SharedRefTest, AssignmentReleasesThePreviousObjectAtItsLastReference) {
    SharedRef<FakeResource> a = FakeResource::Create(1);
    SharedRef<FakeResource> b = FakeResource::Create(2);
    SharedRef<FakeResource> keep = b;
    // Object 1 loses its only handle here and is released. Object 2 is then held by a, b and keep.
    a = b;
    EXPECT_EQ(FakeResource::released, std::vector<int>{1});
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(*a.GetCount(), 3);
    b = keep;  // same object: nothing lost
    SharedRef<FakeResource>& alias = a;
    a = alias;  // self-assignment keeps it too
    EXPECT_EQ(*a.GetCount(), 3);
    EXPECT_EQ(FakeResource::released, std::vector<int>{1});
}

TEST_F(SharedRefTest, EmptyAndUncountedHandlesReleaseNothing) {
    {
        SharedRef<FakeResource> empty;
        empty.Reset();
        SharedRef<FakeResource> copy = empty;
        EXPECT_EQ(copy.Get(), nullptr);
        EXPECT_EQ(copy.GetCount(), nullptr);
    }
    // Lives on the stack, so a handle that called Release on it would delete memory that never
    // came from new.
    FakeResource builtIn;
    {
        SharedRef<FakeResource> uncounted(&builtIn);
        SharedRef<FakeResource> copy = uncounted;
        EXPECT_EQ(copy.Get(), &builtIn);
        EXPECT_EQ(copy.GetCount(), nullptr);
        uncounted.Reset();
        EXPECT_EQ(uncounted.Get(), nullptr);
    }
    std::int32_t count = 5;
    // A count without an object is not taken over: the handle reports none, and the value stays 5.
    SharedRef<FakeResource> nullObject(nullptr, &count);
    EXPECT_EQ(nullObject.GetCount(), nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(FakeResource::released.empty());
}

TEST_F(SharedRefTest, ConversionToABaseHandleSharesTheCount) {
    auto* texture = new FakeTexture;
    texture->id = 9;
    texture->count = new std::int32_t(0);
    SharedRef<FakeTexture> derived(texture, texture->count);
    {
        SharedRef<FakeResource> asBase = derived;
        // The base handle raises the same count to 2 and, when its scope ends, lowers it to 1
        // without disposing.
        EXPECT_EQ(asBase.Get(), texture);
        EXPECT_EQ(*derived.GetCount(), 2);
    }
    EXPECT_EQ(*derived.GetCount(), 1);
    derived.Reset();
    EXPECT_EQ(FakeResource::released, std::vector<int>{9});
}

struct Owned : Delegate0<void> {
    explicit Owned(int* destroyed) : destroyed_(destroyed) {}
    // The counter belongs to the test and must outlive the object.
    ~Owned() override { ++*destroyed_; }
    void* GetTarget() const override { return nullptr; }
    const void* GetMethod() const override { return nullptr; }
    void Invoke() override {}
    int* destroyed_;
};

TEST(SharedOwner, LastOwnerDeletesThroughTheVirtualDestructor) {
    int destroyed = 0;
    {
        // The owner knows only the base type, so the counter rises only if deletion reaches the
        // derived destructor.
        SharedOwner<Delegate0<void>> a(new Owned(&destroyed));
        SharedOwner<Delegate0<void>> b = a;
        SharedOwner<Delegate0<void>> c;
        c = b;
        a.Reset();
        b.Reset();
        EXPECT_EQ(destroyed, 0);
        EXPECT_NE(c.Get(), nullptr);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedOwner, ResetWithNullAtTheLastReferenceDeletesAndEmpties) {
    int destroyed = 0;
    SharedOwner<Delegate0<void>> owner;
    owner.Reset(new Owned(&destroyed));
    owner.Reset(nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.Get(), nullptr);
    owner.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedOwner, AssignmentAndResetReplaceTheHeldObject) {
    int first = 0;
    int second = 0;
    SharedOwner<Delegate0<void>> a(new Owned(&first));
    SharedOwner<Delegate0<void>> b(new Owned(&second));
    SharedOwner<Delegate0<void>>& alias = a;
    // The handle is the sole owner here, so an assignment that released before taking the new
    // reference would delete the object.
    a = alias;
    EXPECT_EQ(first, 0);
    a = b;
    EXPECT_EQ(first, 1);
    Delegate0<void>* held = b.Get();
    // Had this call lost or added a reference, the steps below would show it: after a lets go, b
    // must be the sole owner, and replacing its object must delete the second one exactly once.
    b.Reset(held);  // the same object again: kept, not deleted
    EXPECT_EQ(second, 0);
    a.Reset();
    b.Reset(new Owned(&first));
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace base
