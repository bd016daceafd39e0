#pragma once
#include "Core/Base/String.h"

namespace file {

class Container;

// What a lookup found: the file's name, its path inside the owning container
// (with the matched extension), the owner (not owned) and the owner's flags
// (1 for a pack). Open it through GetOwner()->OpenStream(GetPath()).
class FileInfo {
public:
    FileInfo(const base::WString& name, const base::WString& path, Container* owner, int flags)
        : mName(name), mPath(path), mOwner(owner), mFlags(flags) {}
    virtual ~FileInfo() = default;

    const base::WString& GetName() const { return mName; }
    const base::WString& GetPath() const { return mPath; }
    Container* GetOwner() const { return mOwner; }
    int GetFlags() const { return mFlags; }

private:
    base::WString mName;
    base::WString mPath;
    Container* mOwner;
    int mFlags;
};

}  // namespace file
