/*
 * Drives trees of base::Task through Process and checks the order of callbacks, the returned
 * result and the list of children. The expectations describe a pass as starting the task if
 * needed, running its joined children, dropping those that are finished and childless, taking in
 * pending children, then updating the task itself and perhaps finishing it. AddChild only queues a
 * child, so it joins at a splice and first runs in the pass after that. Probe turns the callbacks
 * into journal entries, and its hooks let a test change the tree in the middle of a pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Base/Task.h"

// Every case builds a small tree of recording tasks and runs passes on its root;
// each pass is compared with the events it should produce, in order:
// "X<" started, "X~" updated, "X!" finished (OnFinish), "X-" deleted.
namespace {

struct Journal {
    std::string events;
    // Puts the space before an entry and not after it, so the text can be compared with an
    // expected string that has no trailing space.
    void Add(char name, char what) {
        if (!events.empty()) events += ' ';
        events += name;
        events += what;
    }
};

// A task that records its callbacks in a shared journal, which it does not own and which must
// outlive it. The fail flags and hooks may be changed between passes to steer the next one.
class Probe : public base::Task {
public:
    Probe(Journal* journal, char name, bool deleteWhenFinished = false, bool autoFinish = false,
          bool blocksParent = true, bool lock = false)
        : base::Task(deleteWhenFinished, autoFinish, blocksParent, lock), journal(journal), name(name) {}
    // Logs only tasks flagged for deletion, so probes released by the test itself leave no entry.
    ~Probe() override {
        if (deleteWhenFinished()) journal->Add(name, '-');
    }
    ZMResultEnum OnStart() override {
        // The entry is written before the result is chosen, so a failed start still shows in the
        // journal.
        journal->Add(name, '<');
        return startFails ? RESULT_FAIL : RESULT_OK;
    }
    ZMResultEnum OnUpdate(float) override {
        journal->Add(name, '~');
        // Counted before the hook runs, so a hook that tests for updates == 1 acts during the
        // first update.
        ++updates;
        if (onUpdate) onUpdate(*this);
        return updateFails ? RESULT_FAIL : RESULT_OK;
    }
    void OnFinish() override {
        journal->Add(name, '!');
        // The hook runs before the base OnFinish, at a point where it may still add children to
        // this task.
        if (onFinish) onFinish(*this);
        base::Task::OnFinish();
    }
    bool deleteWhenFinished() const { return GetDeleteWhenFinished(); }
    // Sets the flag without going through Finish, so OnFinish is not called and no "X!" entry
    // appears.
    void MarkFinished() { mFinished = true; }

    Journal* journal;
    char name;
    bool startFails = false;
    bool updateFails = false;
    int updates = 0;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onFinish;
};

// What one call to Process on the root should log and return. Empty events mean that no callback
// ran at all.
struct Pass {
    std::string events;
    ZMResultEnum result;
};

struct Case {
    const char* name;
    // Builds the tree into the journal and returns the root.
    std::function<Probe*(Journal&, std::vector<std::unique_ptr<Probe>>&)> build;
    std::vector<Pass> passes;
};

}  // namespace

TEST(Task, OrderOfStartUpdateSpliceAndFinish) {
    const Case cases[] = {
        {"a child added during a pass joins at the next splice and is updated after it",
         [](Journal& j, auto& keep) {
             // The probes live on the heap, so the raw pointers taken here stay valid when the
             // vector grows.
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             auto* x = keep.emplace_back(new Probe(&j, 'X')).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A')).get();
             auto* b = keep.emplace_back(new Probe(&j, 'B')).get();
             p->AddChild(x);
             // X adds A before this pass's splice: A runs from the next pass on.
             x->onUpdate = [p, a](Probe& self) {
                 if (self.updates == 1) p->AddChild(a);
             };
             // P adds B after its children's splice: B joins in the next pass
             // and runs in the one after.
             p->onUpdate = [b](Probe& self) {
                 if (self.updates == 2) self.AddChild(b);
             };
             return p;
         },
         {{"P< P~", RESULT_OK},
          {"X< X~ P~", RESULT_OK},
          {"X~ A< A~ P~", RESULT_OK},
          {"X~ A~ B< B~ P~", RESULT_OK}}},
        {"auto-finish without children finishes after its first update",
         [](Journal& j, auto& keep) { return keep.emplace_back(new Probe(&j, 'P', false, true)).get(); },
         {{"P< P~ P!", RESULT_OK}, {"", RESULT_OK}}},
        {"auto-finish waits for a pending and a blocking child",
         [](Journal& j, auto& keep) {
             // In pass 1 child A is pending and then joins, so P cannot finish. A finishes itself
             // in its second update, in pass 3, and is out of the way before P updates, so P
             // finishes in that same pass.
             auto* p = keep.emplace_back(new Probe(&j, 'P', false, true)).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A', false, false, true)).get();
             p->AddChild(a);
             a->onUpdate = [](Probe& self) {
                 if (self.updates == 2) self.Finish();
             };
             return p;
         },
         {{"P< P~", RESULT_OK}, {"A< A~ P~", RESULT_OK}, {"A~ A! P~ P!", RESULT_OK}, {"", RESULT_OK}}},
        {"a child that does not block lets its parent finish",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P', false, true)).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A', false, false, false)).get();
             p->AddChild(a);
             return p;
         },
         // A joined in the first splice and is finished with P before it ever
         // started; P lives on (and updates) until it has dropped A.
         {{"P< P~ A! P!", RESULT_OK}, {"P~", RESULT_OK}, {"", RESULT_OK}}},
        {"a failed start is reported once and never repeated",
         [](Journal& j, auto& keep) {
             // The failure ends pass 2 before P is updated. In pass 3 A goes straight to its
             // update, because a start counts as done even when it failed.
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A')).get();
             a->startFails = true;
             p->AddChild(a);
             return p;
         },
         {{"P< P~", RESULT_OK}, {"A<", RESULT_FAIL}, {"A~ P~", RESULT_OK}}},
        {"the second of three children fails: the third and the parent wait",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             for (char n : {'A', 'B', 'C'}) p->AddChild(keep.emplace_back(new Probe(&j, n)).get());
             // The root is element 0, so element 2 is B. Its failure ends the run over the
             // children: C is never started and P is not updated again.
             keep[2]->updateFails = true;
             return p;
         },
         {{"P< P~", RESULT_OK}, {"A< A~ B< B~", RESULT_FAIL}, {"A~ B~", RESULT_FAIL}}},
        {"a finished child with a child stays and updates until that one is gone",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A')).get();
             auto* b = keep.emplace_back(new Probe(&j, 'B')).get();
             p->AddChild(a);
             a->AddChild(b);
             // A is marked finished while B hangs below it, so it keeps updating. B finishes in
             // pass 4, which leaves A childless; P then drops A, and pass 5 shows P alone. A never
             // logs "A!" because Finish was not called on it.
             a->onUpdate = [](Probe& self) {
                 if (self.updates == 1) self.MarkFinished();
             };
             b->onUpdate = [](Probe& self) {
                 if (self.updates == 2) self.Finish();
             };
             return p;
         },
         {{"P< P~", RESULT_OK},
          {"A< A~ P~", RESULT_OK},
          {"B< B~ A~ P~", RESULT_OK},
          {"B~ B! A~ P~", RESULT_OK},
          {"P~", RESULT_OK}}},
        {"dropped children are deleted only when flagged",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             // K finishes like D but is not flagged, so P only lets go of it and the keep list
             // still owns it. The "D-" entry comes before "P~", so deletion happens ahead of the
             // parent's own update.
             auto* kept = keep.emplace_back(new Probe(&j, 'K', false, true)).get();
             p->AddChild(kept);
             p->AddChild(new Probe(&j, 'D', true, true));  // the parent deletes it
             return p;
         },
         {{"P< P~", RESULT_OK}, {"K< K~ K! D< D~ D! D- P~", RESULT_OK}, {"P~", RESULT_OK}}},
        {"a child that fails every pass does not hold back its siblings' clean-up",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P')).get();
             auto* f = keep.emplace_back(new Probe(&j, 'F')).get();
             // F fails in pass 2, yet "D-" follows its entry: finished siblings are dropped even
             // when the run over the children was cut short. Only the parent's update is left out.
             f->updateFails = true;
             p->AddChild(new Probe(&j, 'D', true, true));
             p->AddChild(f);
             return p;
         },
         {{"P< P~", RESULT_OK}, {"D< D~ D! F< F~ D-", RESULT_FAIL}, {"F~", RESULT_FAIL}}},
        {"children given to a finished, childless task are taken in, run and cleaned up",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P', false, true)).get();
             // N is queued while P finishes. P is then not done: pass 2 takes N in, pass 3 runs
             // and deletes it, and only pass 4 is empty. "P!" is not logged again.
             p->onFinish = [&j](Probe& self) { self.AddChild(new Probe(&j, 'N', true, true)); };
             return p;
         },
         {{"P< P~ P!", RESULT_OK}, {"P~", RESULT_OK}, {"N< N~ N! N- P~", RESULT_OK}, {"", RESULT_OK}}},
        {"finishing runs depth first, children before their parent",
         [](Journal& j, auto& keep) {
             auto* p = keep.emplace_back(new Probe(&j, 'P', false, false, true, true)).get();
             auto* a = keep.emplace_back(new Probe(&j, 'A')).get();
             auto* b = keep.emplace_back(new Probe(&j, 'B')).get();
             auto* c = keep.emplace_back(new Probe(&j, 'C')).get();
             p->AddChild(a);
             p->AddChild(c);
             a->AddChild(b);
             // B joins A during pass 2 and so starts in pass 3, when P finishes. The finish visits
             // A's subtree before C and ends with P.
             p->onUpdate = [](Probe& self) {
                 if (self.updates == 3) self.Finish();
             };
             return p;
         },
         {{"P< P~", RESULT_OK},
          {"A< A~ C< C~ P~", RESULT_OK},
          {"B< B~ A~ C~ P~ B! A! C! P!", RESULT_OK},
          // Finished tasks with children keep updating until those are dropped.
          {"A~ P~", RESULT_OK},
          {"", RESULT_OK}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the probes so that it is destroyed after them.
        Journal journal;
        std::vector<std::unique_ptr<Probe>> keep;
        Probe* root = c.build(journal, keep);
        for (std::size_t i = 0; i < c.passes.size(); ++i) {
            journal.events.clear();
            // The probes ignore the time step, so its value does not matter.
            const ZMResultEnum result = root->Process(0.01f);
            EXPECT_EQ(journal.events, c.passes[i].events) << "pass " << i + 1;
            EXPECT_EQ(result, c.passes[i].result) << "pass " << i + 1;
        }
        journal.events.clear();
        keep.clear();  // the remaining tasks are owned here; none of them logs deletion
    }
}

TEST(Task, AFailingChildDoesNotHoldBackTheSplice) {
    Journal j;
    Probe p(&j, 'P');
    Probe f(&j, 'F');
    Probe n(&j, 'N');
    f.updateFails = true;
    p.AddChild(&f);
    // This pass only joins f. The hook is set afterwards, so n is added in the next pass, while f
    // is failing.
    p.Process(0.0f);
    f.onUpdate = [&](Probe&) { p.AddChild(&n); };
    EXPECT_EQ(p.Process(0.0f), RESULT_FAIL);
    // Both are listed although the pass failed, so the splice is done even when a child's failure
    // skips the parent's update.
    EXPECT_EQ(p.GetChildren(), (std::list<base::Task*>{&f, &n}));
}

TEST(Task, IsFinishedCountsChildrenAndPendingOnes) {
    Journal j;
    Probe p(&j, 'P');
    EXPECT_FALSE(p.IsFinished());
    p.MarkFinished();
    EXPECT_TRUE(p.IsFinished());
    Probe a(&j, 'A');
    p.AddChild(&a);
    EXPECT_FALSE(p.IsFinished());  // a waiting child would otherwise never join
    // The pass still does its work on a task already marked finished, because the pending child
    // keeps it from counting as finished. The child moves from waiting to joined, and either state
    // holds the parent open.
    p.Process(0.0f);
    EXPECT_EQ(p.GetChildren().size(), 1u);
    EXPECT_FALSE(p.IsFinished());
    // Once a is finished and has no children, the next pass drops it, and nothing keeps p open any
    // longer.
    a.Finish();
    p.Process(0.0f);
    EXPECT_TRUE(p.IsFinished());
}

TEST(Task, AFinishHookMayAddChildrenUnderTheHeldLock) {
    Journal j;
    // The last argument turns on the task's lock, and auto-finish makes the first pass reach the
    // hook, where AddChild takes that lock again on the same thread.
    Probe p(&j, 'P', false, true, true, true);
    Probe late(&j, 'L');
    p.onFinish = [&late](Probe& self) { self.AddChild(&late); };
    EXPECT_EQ(p.Process(0.0f), RESULT_OK);  // would deadlock with a lock that is not re-entrant
    EXPECT_TRUE(p.IsFinishing());
    // The second pass only takes the late child in; it would be started in a third.
    EXPECT_EQ(p.Process(0.0f), RESULT_OK);
    EXPECT_EQ(p.GetChildren().size(), 1u);
}

TEST(Task, ChildrenMayBeAddedFromAnotherThread) {
    Journal j;
    // Locking is on for the root because AddChild and Process touch its pending children from two
    // threads. The journal needs no lock, since callbacks run only inside Process, on this thread.
    Probe root(&j, 'R', false, false, true, true);
    std::vector<std::unique_ptr<Probe>> children;
    for (int i = 0; i < 200; ++i) children.emplace_back(new Probe(&j, 'c'));
    std::thread adder([&] {
        for (auto& c : children) root.AddChild(c.get());
    });
    for (int i = 0; i < 100; ++i) root.Process(0.0f);
    adder.join();
    // Children added after the last splice of the loop are still pending. One pass after the join
    // takes them in, which makes the count of 200 independent of thread timing.
    root.Process(0.0f);
    EXPECT_EQ(root.GetChildren().size(), 200u);
}
