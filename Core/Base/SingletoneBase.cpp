#include "Core/Base/SingletoneBase.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace base {

namespace {

struct Registry {
    std::vector<SingletoneBase*> entries;
    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> pairs;
    std::vector<SingletoneBase*> neededByAll;
};

// Allocated on first use and freed by the exit handler, so it outlives every
// static object that might still register or look at it.
Registry* gRegistry = nullptr;

Registry& Get() {
    if (gRegistry == nullptr) {
        gRegistry = new Registry;
        std::atexit(&SingletoneBase::DestroyAll);
    }
    return *gRegistry;
}

std::ptrdiff_t PositionOf(const std::vector<SingletoneBase*>& entries, SingletoneBase* object) {
    const auto it = std::find(entries.begin(), entries.end(), object);
    return it == entries.end() ? -1 : it - entries.begin();
}

bool IsNeededByAll(const Registry& r, SingletoneBase* object) {
    return std::find(r.neededByAll.begin(), r.neededByAll.end(), object) != r.neededByAll.end();
}

}  // namespace

SingletoneBase::SingletoneBase() { Get().entries.push_back(this); }

SingletoneBase::~SingletoneBase() {
    // Forget this object wherever it is named, so that one destroyed before
    // the teardown (or by it) is never reached again.
    if (gRegistry == nullptr) return;
    Registry& r = *gRegistry;
    r.entries.erase(std::remove(r.entries.begin(), r.entries.end(), this), r.entries.end());
    r.neededByAll.erase(std::remove(r.neededByAll.begin(), r.neededByAll.end(), this), r.neededByAll.end());
    r.pairs.erase(std::remove_if(r.pairs.begin(), r.pairs.end(),
                                 [this](const auto& p) { return p.first == this || p.second == this; }),
                  r.pairs.end());
}

std::vector<SingletoneBase*> SingletoneBase::GetDependencies() { return {}; }

void SingletoneBase::AddDependency(SingletoneBase* dependent, SingletoneBase* dependency) {
    Get().pairs.emplace_back(dependent, dependency);
}

void SingletoneBase::DependOnByAll(SingletoneBase* dependency) {
    Registry& r = Get();
    if (!IsNeededByAll(r, dependency)) r.neededByAll.push_back(dependency);
}

const std::vector<SingletoneBase*>& SingletoneBase::GetRegistry() { return Get().entries; }

void SingletoneBase::SortByDependencies() {
    if (gRegistry == nullptr) return;
    Registry& r = *gRegistry;
    auto& e = r.entries;
    // Declared dependencies must form no cycle; should they, the passes would
    // swap forever, so their number is bounded.
    const std::size_t maxRounds = 4 * e.size() * e.size() + 16;
    for (std::size_t round = 0; round < maxRounds; ++round) {
        bool changed = false;
        // Dependency pass: ends at the first swap.
        for (std::size_t i = 0; i < e.size() && !changed; ++i) {
            SingletoneBase* entry = e[i];
            if (entry == nullptr) continue;
            for (SingletoneBase* dependency : entry->GetDependencies()) {
                const std::ptrdiff_t j = PositionOf(e, dependency);
                if (j >= 0 && static_cast<std::size_t>(j) < i) {
                    std::swap(e[i], e[static_cast<std::size_t>(j)]);
                    changed = true;
                    break;
                }
            }
        }
        // Pair pass.
        for (const auto& [dependent, dependency] : r.pairs) {
            const std::ptrdiff_t a = PositionOf(e, dependent);
            const std::ptrdiff_t b = PositionOf(e, dependency);
            if (a >= 0 && b >= 0 && b < a) {
                std::swap(e[static_cast<std::size_t>(a)], e[static_cast<std::size_t>(b)]);
                changed = true;
            }
        }
        // Singletons needed by all go behind every other one, keeping their order.
        for (SingletoneBase* needed : r.neededByAll) {
            const std::ptrdiff_t at = PositionOf(e, needed);
            if (at < 0) continue;
            const bool otherBehind = std::any_of(e.begin() + at + 1, e.end(),
                                                 [&](SingletoneBase* s) { return !IsNeededByAll(r, s); });
            if (otherBehind) {
                e.erase(e.begin() + at);
                e.push_back(needed);
                changed = true;
            }
        }
        if (!changed) return;
    }
}

void SingletoneBase::DestroyAll() {
    if (gRegistry == nullptr) return;
    SortByDependencies();
    while (gRegistry != nullptr && !gRegistry->entries.empty()) {
        const std::size_t before = gRegistry->entries.size();
        SingletoneBase* front = gRegistry->entries.front();
        gRegistry->entries.erase(gRegistry->entries.begin());
        delete front;
        // A destructor created another singleton: place it by its dependencies
        // among those still alive.
        if (gRegistry->entries.size() >= before) SortByDependencies();
    }
    delete gRegistry;
    gRegistry = nullptr;
}

}  // namespace base
