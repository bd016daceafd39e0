#pragma once
// The polymorphic base of every singleton. Each one registers itself when it is
// constructed; at process exit one handler destroys them all, every singleton
// before the singletons it depends on.
//
// Dependencies come from GetDependencies, from declared pairs (AddDependency)
// and from singletons that declared themselves needed by all others
// (DependOnByAll, the log: everything may log while it is destroyed).
#include <vector>

#include "Core/Base/NoCopy.h"

namespace base {

class SingletoneBase : public NoCopy {
public:
    SingletoneBase();
    virtual ~SingletoneBase();
    // The singletons that must outlive this one. Default: none.
    virtual std::vector<SingletoneBase*> GetDependencies();

    // dependent must be destroyed before dependency.
    static void AddDependency(SingletoneBase* dependent, SingletoneBase* dependency);
    // Every other singleton, also those created later, is destroyed before this one.
    static void DependOnByAll(SingletoneBase* dependency);

    // Puts the registry in destruction order.
    static void SortByDependencies();
    // The exit handler: sorts, then deletes the entries front to back. A
    // singleton created by a destructor on the way is destroyed in its turn.
    static void DestroyAll();

    // The registry in its current order (for tests and diagnostics).
    static const std::vector<SingletoneBase*>& GetRegistry();
};

}  // namespace base
