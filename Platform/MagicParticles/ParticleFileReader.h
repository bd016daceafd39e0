#pragma once
// Reads the text form of a particle file (README.md). The text comes from
// outside: every count and value is checked, and a bad file is a failure with
// the line and the reason, never a partial result.
#include <string>
#include <string_view>

#include "Platform/MagicParticles/ParticleFile.h"

namespace magic {

class ParticleFileReader {
public:
    static constexpr std::size_t kMaxFileSize = 4u << 20;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr int kMaxAtlases = 1024;
    static constexpr int kMaxFolders = 4096;
    static constexpr int kMaxEmitters = 4096;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxKinds = 8;
    static constexpr int kMaxBursts = 32;
    static constexpr int kMaxParticles = 5000;  // live particles of one kind
    static constexpr double kMaxInterval1 = 60000.0;
    static constexpr double kMaxInterval2 = 600000.0;
    static constexpr double kMinLoop = 10.0;  // interval 2 - interval 1

    // False for a bad file; `out` is then left empty and Error() says why.
    bool Read(std::string_view text, ParticleFile& out);
    const std::string& Error() const { return mError; }

private:
    std::string mError;
};

}  // namespace magic
