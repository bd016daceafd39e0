/*
 * Checks in which order singletons are destroyed at process exit and what the registry holds while
 * they live. Each table entry sets up its singletons in a child process, which then exits, and the
 * parent matches the letters that their destructors print to standard error. The order comes from
 * creation, from pairs given to AddDependency, from GetDependencies and from DependOnByAll. A last
 * test stays in the test process and deletes its singleton by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"

// Teardown runs at process exit, so every case runs in a child process that
// prints the destruction order to stderr: "order:" when the child leaves its
// code, one letter per destroyed singleton, "." after the exit handler.
namespace {

// The letter makes each instantiation a type of its own, with its own instance, dependency list
// and destroy hook.
template <char Name>
class Probe : public base::Singletone<Probe<Name>> {
public:
    // The letter comes out before the hook runs, so whatever the hook prints or creates follows it
    // in the output.
    ~Probe() override {
        std::fputc(Name, stderr);
        if (onDestroy) onDestroy();
    }
    // Runs the getters anew at each call, so the answer reflects which singletons exist at that
    // moment. It may contain null.
    std::vector<base::SingletoneBase*> GetDependencies() override {
        std::vector<base::SingletoneBase*> out;
        for (auto& get : dependencies) out.push_back(get());
        return out;
    }
    // Filled by a case's body inside its child process, so the settings do not reach the other
    // cases.
    static inline std::vector<std::function<base::SingletoneBase*()>> dependencies;
    static inline std::function<void()> onDestroy;
};

using A = Probe<'A'>;
using B = Probe<'B'>;
using C = Probe<'C'>;
using D = Probe<'D'>;
using L = Probe<'L'>;  // the log's role: needed by every other singleton

template <typename T>
std::function<base::SingletoneBase*()> Dep() {
    // Peeks instead of calling GetInstance, so that asking for dependencies does not create them.
    // The result is null when the singleton does not exist.
    return [] { return base::SingletoneBase::GetRegistry().empty() ? nullptr : T::PeekInstance(); };
}

[[noreturn]] void RunChild(const std::function<void()>& body) {
    std::atexit([] { std::fputs(".", stderr); });  // registered first, so it runs last
    body();
    // Printed after the body, so the letters that follow directly come from teardown.
    std::fputs("order:", stderr);
    std::exit(0);
}

struct Case {
    const char* name;
    std::function<void()> body;
    const char* order;
};

}  // namespace

TEST(Singletone, TeardownOrderInAChildProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case cases[] = {
        {"empty registry", [] {}, ""},
        {"one entry", [] { A::GetInstance(); }, "A"},
        {"creation order without dependencies",
         [] {
             B::GetInstance();
             A::GetInstance();
             C::GetInstance();
         },
         "BAC"},
        {"declared pair puts the dependent first",
         [] {
             B::GetInstance();
             A::GetInstance();
             // The first argument depends on the second. A therefore goes first, although B was
             // created first.
             base::SingletoneBase::AddDependency(A::GetInstance(), B::GetInstance());
         },
         "AB"},
        {"chain through GetDependencies, created backwards",
         [] {
             // Sets up A needs B and B needs C. Creation order alone would give CBA, so the
             // expected ABC proves that the chain is followed.
             A::dependencies = {Dep<B>()};
             B::dependencies = {Dep<C>()};
             C::GetInstance();
             B::GetInstance();
             A::GetInstance();
         },
         "ABC"},
        {"unregistered dependency is ignored",
         [] {
             // A getter that yields null must be skipped rather than treated as a registered
             // object.
             A::dependencies = {[] { return static_cast<base::SingletoneBase*>(nullptr); }};
             A::GetInstance();
             B::GetInstance();
         },
         "AB"},
        {"pair with an unregistered side has no effect",
         [] {
             static int elsewhere = 0;  // an address that is no registered singleton
             // No such object exists behind this pointer, so it can only be compared by address,
             // never called.
             auto* stranger = reinterpret_cast<base::SingletoneBase*>(&elsewhere);
             A::GetInstance();
             C::GetInstance();
             base::SingletoneBase::AddDependency(A::GetInstance(), stranger);
             base::SingletoneBase::AddDependency(stranger, C::GetInstance());
         },
         "AC"},
        {"the log outlives everything, also what is created after it",
         [] {
             L::GetInstance();
             // Declared before A and B exist, so it has to hold for singletons created later too.
             base::SingletoneBase::DependOnByAll(L::GetInstance());
             A::GetInstance();
             B::GetInstance();
             A::onDestroy = [] {
                 // Logs while it is destroyed: the log must still be there.
                 if (L::PeekInstance() == nullptr) std::fputs("!dead-log!", stderr);
             };
         },
         "ABL"},
        {"instance pointer is cleared on destruction",
         [] {
             A::GetInstance();
             B::GetInstance();
             B::onDestroy = [] {
                 // A was created first and is destroyed first, so its pointer must already be null
                 // when B's hook runs.
                 if (A::PeekInstance() != nullptr) std::fputs("!stale!", stderr);
             };
         },
         "AB"},
        {"a singleton made by a destructor is destroyed in its turn, before the log",
         [] {
             L::GetInstance();
             base::SingletoneBase::DependOnByAll(L::GetInstance());
             A::GetInstance();
             // D first comes into being while teardown is under way, and it still has to be
             // destroyed before L.
             A::onDestroy = [] { D::GetInstance(); };
         },
         "ADL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "ABL" this gives "order:ABL\.$". With nothing allowed between the letters and the
        // final dot, an extra letter or a "!stale!" mark makes the match fail.
        const std::string pattern = std::string("order:") + c.order + "\\.$";
        EXPECT_EXIT(RunChild(c.body), testing::ExitedWithCode(0), pattern);
    }
}

TEST(Singletone, AccessorCreatesOnceAndForgetsTheDeadObject) {
    // A type local to this test, so no other test can have created its instance already.
    class Local : public base::Singletone<Local> {};
    EXPECT_EQ(Local::PeekInstance(), nullptr);
    Local* first = Local::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Local::GetInstance(), first);
    const auto& registry = base::SingletoneBase::GetRegistry();
    EXPECT_EQ(std::count(registry.begin(), registry.end(), first), 1);
    delete first;  // an early destruction leaves neither the pointer nor the entry
    EXPECT_EQ(Local::PeekInstance(), nullptr);
    EXPECT_EQ(std::count(registry.begin(), registry.end(), static_cast<base::SingletoneBase*>(first)), 0);
}
