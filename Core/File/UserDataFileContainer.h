#pragma once
#include "Core/Base/Singletone.h"
#include "Core/File/UserDataFileContainerWin32.h"

namespace file {

// The per-user folder as a singleton (created on first use, no dependencies).
class UserDataFileContainer : public UserDataFileContainerWin32,
                              public base::Singletone<UserDataFileContainer> {
public:
    UserDataFileContainer() = default;
};

}  // namespace file
