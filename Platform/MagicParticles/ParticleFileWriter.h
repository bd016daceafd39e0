#pragma once
// Writes a particle file in its text form (README.md), for tools that make
// particle files from code and for putting a read file back in tidy form.
// Reading the result gives the same file.
#include <string>

#include "Platform/MagicParticles/ParticleFile.h"

namespace magic {

class ParticleFileWriter {
public:
    static std::string Write(const ParticleFile& file);
};

}  // namespace magic
