#pragma once
#include "Core/Base/Task.h"

namespace app {

// A task that owns an update loop; adds nothing to the task.
class ThreadBase : public base::Task {
public:
    using base::Task::Task;
};

}  // namespace app
