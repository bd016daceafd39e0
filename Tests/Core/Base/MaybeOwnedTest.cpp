// The maybe-owned holder: what it deletes, and when.
#include "Core/Base/MaybeOwned.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> gDeleted;

struct Probe {
    explicit Probe(std::string n) : name(std::move(n)) {}
    ~Probe() { gDeleted.push_back(name); }
    std::string name;
};

TEST(MaybeOwned, DeletesOnlyWhatItOwnsOnceAndNeverTheSameObjectTwice) {
    gDeleted.clear();
    Probe borrowed("borrowed");
    {
        base::MaybeOwned<Probe> held(new Probe("a"), /*owns=*/true);
        EXPECT_TRUE(held.Owns());
        held.Reset(held.Get(), /*owns=*/true);  // the same object again: kept
        EXPECT_TRUE(gDeleted.empty());
        held.Reset(&borrowed, /*owns=*/false);  // replaced: "a" goes
        EXPECT_EQ(gDeleted, std::vector<std::string>{"a"});
        held.Reset(&borrowed, /*owns=*/false);
        Probe* b = new Probe("b");
        held.Reset(b, /*owns=*/true);  // the borrowed one stays
        EXPECT_EQ(gDeleted, std::vector<std::string>{"a"});
        held.Reset(b, /*owns=*/false);  // the same object, now borrowed
        EXPECT_FALSE(held.Owns());
        held.Reset();
        EXPECT_EQ(gDeleted, std::vector<std::string>{"a"});
        delete b;

        base::MaybeOwned<Probe> released(new Probe("c"), /*owns=*/true);
        Probe* c = released.Release();
        EXPECT_EQ(released.Get(), nullptr);
        EXPECT_FALSE(released.Owns());
        delete c;

        base::MaybeOwned<Probe> from(new Probe("d"), /*owns=*/true);
        base::MaybeOwned<Probe> to = std::move(from);
        EXPECT_EQ(from.Get(), nullptr);
        EXPECT_EQ(to->name, "d");
        base::MaybeOwned<Probe> null(nullptr, /*owns=*/true);
        EXPECT_FALSE(null.Owns());
        EXPECT_FALSE(null);
    }
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
