#pragma once
// The pack-building screen ("--pack"): an empty board whose initialisation
// rebuilds every mounted pack from the loose folder its prefix names.
//
// A pack is built into a temporary file beside it, flushed and renamed over
// the old one, so a failure or a crash at any point leaves the old pack
// whole. Sizes and bodies come from one look at each file: a file that
// changes while the pack is built fails the build instead of giving a pack
// whose directory promises other bytes.
#include <cstdint>

#include "Core/Base/String.h"
#include "Core/Widget/BaseBoard.h"

namespace gui {

class PackScreen : public widget::BaseBoard {
public:
    explicit PackScreen(const base::WString& value) : mValue(value) {}
    ~PackScreen() override = default;

    // Builds every mount in prefix order; the first failure is returned. No
    // mount at all is a failure too (there is nothing the command could do).
    ZMResultEnum Init() override;
    // Rebuilds packPath from every file below the loose folder prefix (which
    // ends in "/"). A missing loose folder fails and keeps the old pack.
    static ZMResultEnum BuildPack(const base::WString& prefix, const base::WString& packPath);

    // Called after each body is copied into the temporary file (tests
    // simulate a crash there); null for none.
    using BodyHook = void (*)(const base::WString& packPath, std::uint32_t bodiesWritten);
    static void SetBodyHook(BodyHook hook);

    const base::WString& GetValue() const { return mValue; }

private:
    base::WString mValue;
};

}  // namespace gui
