#pragma once

namespace resource {

// Something the resource manager frees when it is torn down (a cache).
class Destroyer {
public:
    Destroyer() = default;
    Destroyer(const Destroyer&) = delete;
    Destroyer& operator=(const Destroyer&) = delete;
    virtual ~Destroyer() = default;
};

}  // namespace resource
