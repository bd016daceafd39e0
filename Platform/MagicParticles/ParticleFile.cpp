/*
 * Finds a direct child of a folder by exact name, scanning its entries in order; a folder index
 * out of range gives -1, just like a name that is not there.
 */
#include "Platform/MagicParticles/ParticleFile.h"

namespace magic {

int ParticleFile::FindFolder(int folder, const std::string& name) const {
    if (folder < 0 || folder >= static_cast<int>(folders.size())) return -1;
    for (const Entry& e : folders[folder].entries) {
        if (e.folder && folders[e.index].name == name) return e.index;
    }
    return -1;
}

int ParticleFile::FindEmitter(int folder, const std::string& name) const {
    if (folder < 0 || folder >= static_cast<int>(folders.size())) return -1;
    for (const Entry& e : folders[folder].entries) {
        if (!e.folder && emitters[e.index]->name == name) return e.index;
    }
    return -1;
}

}  // namespace magic
