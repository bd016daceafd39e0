// The resource caches: counted handles, unloading with the last one, failed
// loads and unloads, and the teardown of the caches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Resource/ResourceManager.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

// What happened to the test resources, in order.
std::vector<std::string>& Events() {
    // One list serves the whole program and lives until exit, so a test can compare it as a whole
    // only because SetUp empties it first.
    static std::vector<std::string> events;
    return events;
}

// A resource whose loads and unloads can be made to fail.
class Probe : public resource::Resource {
public:
    ~Probe() override { Events().push_back("destroy " + testfile::N(GetName())); }
    // The template argument picks the cache that is searched, so a class derived from Probe needs
    // its own override.
    ZMResultEnum Release() override { return resource::ResourceManager::GetInstance()->Release<Probe>(this); }
    ZMResultEnum DoLoad() override {
        // Logged before the result is chosen, so a failed load leaves a "load" entry too. DoUnLoad
        // does the same.
        Events().push_back("load " + testfile::N(GetName()));
        return failLoad ? RESULT_FAIL : RESULT_OK;
    }
    ZMResultEnum DoUnLoad() override {
        Events().push_back("unload " + testfile::N(GetName()));
        return failUnload ? RESULT_FAIL : RESULT_OK;
    }
    bool failLoad = false;
    bool failUnload = false;
};

// A second class, with a cache of its own.
class Other : public Probe {
public:
    // With the inherited Release the object would be looked for among the Probes, not found there,
    // and left in its own cache.
    ZMResultEnum Release() override { return resource::ResourceManager::GetInstance()->Release<Other>(this); }
};

class Resources : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        Events().clear();
        manager = resource::ResourceManager::GetInstance();
    }
    // Fetched again for each test, because one test deletes the manager. After that deletion the
    // pointer is stale, and the test goes on with `next` instead.
    resource::ResourceManager* manager = nullptr;
};

using Events_ = std::vector<std::string>;

TEST_F(Resources, HandlesShareOneResourceUntilTheLastGoes) {
    base::SharedRef<Probe> a = manager->Get<Probe>(u"tex/a");
    ASSERT_NE(a.Get(), nullptr);
    EXPECT_FALSE(a->IsLoaded());  // the manager never loads
    ASSERT_EQ(a->Load(), RESULT_OK);
    base::SharedRef<Probe> again = manager->Get<Probe>(u"tex/a");
    EXPECT_EQ(again.Get(), a.Get());
    EXPECT_EQ(*a.GetCount(), 2);
    base::SharedRef<Probe> upper = manager->Get<Probe>(u"tex/A");
    EXPECT_NE(upper.Get(), a.Get());  // names differ by case: two resources
    EXPECT_EQ(manager->GetMap<Probe>().size(), 2u);

    // The count drops from 2 to 1, so the resource stays loaded and cached.
    again.Reset();
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_EQ(manager->GetMap<Probe>().count(u"tex/a"), 1u);
    // The count reaches 0: the resource is unloaded, then destroyed, and its entry leaves the
    // cache.
    a.Reset();
    EXPECT_EQ(Events(), (Events_{"load tex/a", "unload tex/a", "destroy tex/a"}));
    EXPECT_EQ(manager->GetMap<Probe>().count(u"tex/a"), 0u);
    upper.Reset();  // never loaded: destroyed without an unload
    EXPECT_EQ(Events().back(), "destroy tex/A");

    // The name is free again, so this is a new object, not yet loaded and with a count of 1.
    base::SharedRef<Probe> fresh = manager->Get<Probe>(u"tex/a");
    EXPECT_FALSE(fresh->IsLoaded());
    EXPECT_EQ(*fresh.GetCount(), 1);
}

TEST_F(Resources, LoadingTwiceOrUnloadingTwiceIsLoggedAndHarmless) {
    base::SharedRef<Probe> r = manager->Get<Probe>(u"twice");
    ASSERT_EQ(r->Load(), RESULT_OK);
    EXPECT_EQ(r->Load(), RESULT_OK);
    EXPECT_TRUE(LogMentions("Trying to Load already loaded resource 'twice'."));
    ASSERT_EQ(r->UnLoad(), RESULT_OK);
    EXPECT_EQ(r->UnLoad(), RESULT_OK);
    EXPECT_TRUE(LogMentions("Trying to UnLoad already unloaded resource 'twice'."));
    // Compared while the handle is still alive, so no "destroy" entry is there yet. The second
    // Load and UnLoad returned RESULT_OK without reaching DoLoad or DoUnLoad.
    EXPECT_EQ(Events(), (Events_{"load twice", "unload twice"}));
}

TEST_F(Resources, AFailedLoadIsForgottenWithItsHandleAndTriedAgain) {
    base::SharedRef<Probe> r = manager->Get<Probe>(u"bad");
    r->failLoad = true;
    EXPECT_EQ(r->Load(), RESULT_FAIL);
    EXPECT_FALSE(r->IsLoaded());
    // The resource never became loaded, so dropping the handle destroys it without an unload.
    r.Reset();
    EXPECT_EQ(Events(), (Events_{"load bad", "destroy bad"}));
    EXPECT_TRUE(manager->GetMap<Probe>().empty());
    base::SharedRef<Probe> retry = manager->Get<Probe>(u"bad");
    EXPECT_EQ(retry->Load(), RESULT_OK);
    EXPECT_EQ(Events().back(), "load bad");
}

TEST_F(Resources, AFailedUnloadKeepsTheResourceCachedAndLoaded) {
    base::SharedRef<Probe> r = manager->Get<Probe>(u"stuck");
    ASSERT_EQ(r->Load(), RESULT_OK);
    r->failUnload = true;
    // Reset empties the handle, so the object and its count are kept as raw pointers. They stay
    // valid only because the refused unload keeps both alive.
    Probe* object = r.Get();
    std::int32_t* count = r.GetCount();
    r.Reset();
    EXPECT_EQ(*count, 0);
    EXPECT_TRUE(object->IsLoaded());
    ASSERT_EQ(manager->GetMap<Probe>().count(u"stuck"), 1u);
    // Get finds the surviving entry and hands out the same object, still loaded, rather than
    // making a new one.
    base::SharedRef<Probe> back = manager->Get<Probe>(u"stuck");
    EXPECT_EQ(back.Get(), object);
    EXPECT_EQ(*back.GetCount(), 1);  // counts up from 0 again
    back->failUnload = false;
    back.Reset();
    // The first "unload stuck" is the refused one. The second comes from the retry, which succeeds
    // and lets the object be destroyed.
    EXPECT_EQ(Events(), (Events_{"load stuck", "unload stuck", "unload stuck", "destroy stuck"}));
}

TEST_F(Resources, ReleasingWhatIsNotCachedDoesNothing) {
    Probe stranger;
    // The object lives on the stack and was never cached, so Release must leave it alone: deleting
    // it would corrupt memory.
    EXPECT_EQ(manager->Release<Probe>(&stranger), RESULT_OK);
    base::SharedRef<Other> other = manager->Get<Other>(u"same");
    base::SharedRef<Probe> probe = manager->Get<Probe>(u"same");
    EXPECT_NE(static_cast<Probe*>(other.Get()), probe.Get());  // one cache per class
    // The Probe cache does hold the name "same", but for a different object, so a match by name
    // alone is not enough to release anything.
    EXPECT_EQ(manager->Release<Probe>(other.Get()), RESULT_OK);
    EXPECT_EQ(manager->GetMap<Other>().size(), 1u);
    other.Reset();
    probe.Reset();
    EXPECT_TRUE(manager->GetMap<Other>().empty());
    EXPECT_TRUE(manager->GetMap<Probe>().empty());
}

TEST_F(Resources, TeardownFreesEachCacheOnceAndLeavesHeldResourcesAlone) {
    base::SharedRef<Probe> held = manager->Get<Probe>(u"held");
    ASSERT_EQ(held->Load(), RESULT_OK);
    base::SharedRef<Other> gone = manager->Get<Other>(u"gone");
    gone.Reset();
    // "destroy gone" was logged by the Reset above, not by this delete. The held resource gets
    // neither an unload nor a destroy entry.
    delete resource::ResourceManager::PeekInstance();
    EXPECT_EQ(resource::ResourceManager::PeekInstance(), nullptr);
    EXPECT_TRUE(held->IsLoaded());
    EXPECT_EQ(Events(), (Events_{"load held", "destroy gone"}));

    // A new manager starts with fresh caches; a handle dropped after the
    // teardown finds nothing to release and touches no freed cache.
    resource::ResourceManager* next = resource::ResourceManager::GetInstance();
    EXPECT_TRUE(next->GetMap<Probe>().empty());
    // The old cache entry is gone, so Reset will free neither the object nor its count. Both are
    // saved here and deleted by the test.
    Probe* object = held.Get();
    std::int32_t* count = held.GetCount();
    held.Reset();
    // Checked before the delete below, which adds a "destroy held" entry of its own.
    EXPECT_EQ(Events().size(), 2u);
    delete object;
    delete count;
    base::SharedRef<Probe> fresh = next->Get<Probe>(u"held");
    EXPECT_NE(fresh.Get(), nullptr);
}

}  // namespace
