// particle_baker FILE [OUT]
// Reads a particle file (Platform/MagicParticles/README.md) and reports the
// first fault with its line, or lists its atlases, folders and emitters.
// With OUT it writes the file back in tidy form, every setting spelled out.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Platform/MagicParticles/ParticleFileReader.h"
#include "Platform/MagicParticles/ParticleFileWriter.h"

namespace {

void List(const magic::ParticleFile& f, int folder, const std::string& path) {
    for (const magic::ParticleFile::Entry& e : f.folders[folder].entries) {
        if (e.folder) {
            List(f, e.index, path + f.folders[e.index].name + "/");
            continue;
        }
        const magic::EmitterDesc& d = *f.emitters[e.index];
        std::printf("emitter %s%s: %zu kind(s), interval %g..%g ms, loop %d\n", path.c_str(), d.name.c_str(),
                    d.kinds.size(), d.interval1, d.interval2, d.loop);
    }
}

// Beside the target, then renamed over it, so a failed write leaves the old file.
bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: particle_baker FILE [OUT]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    magic::ParticleFile file;
    magic::ParticleFileReader reader;
    if (!reader.Read(text, file)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], reader.Error().c_str());
        return 1;
    }
    for (std::size_t i = 0; i < file.atlases.size(); ++i)
        std::printf("atlas %zu: %s (%d x %d)\n", i, file.atlases[i].file.c_str(), file.atlases[i].width,
                    file.atlases[i].height);
    List(file, 0, "");
    if (argc == 3 && !WriteWhole(argv[2], magic::ParticleFileWriter::Write(file))) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
