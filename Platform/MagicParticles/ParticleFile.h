#pragma once
// A particle file once read: its atlases and a tree of folders whose entries
// are folders and emitters, in file order.
#include <memory>
#include <string>
#include <vector>

#include "Platform/MagicParticles/EmitterDesc.h"

namespace magic {

struct ParticleFile {
    struct Atlas {
        std::string file;
        int width = 0;
        int height = 0;
    };
    struct Entry {
        bool folder = false;
        int index = 0;  // into folders or emitters
    };
    struct Folder {
        std::string name;
        int parent = -1;  // -1 for the root
        std::vector<Entry> entries;
    };

    std::vector<Atlas> atlases;
    std::vector<Folder> folders{Folder{}};  // [0] is the root
    std::vector<std::shared_ptr<const EmitterDesc>> emitters;

    // Index of the child folder `name` of `folder`, or -1.
    int FindFolder(int folder, const std::string& name) const;
    // Index of the emitter `name` directly in `folder`, or -1.
    int FindEmitter(int folder, const std::string& name) const;
};

}  // namespace magic
