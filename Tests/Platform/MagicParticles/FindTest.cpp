// Folders and emitters of a file: the order a recursive scan meets them in,
// current-folder paths, loading by name and path, names met twice, atlases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

// Folders and emitters interleaved; "spark" is in three places, each with its
// own burst size so the loaded one can be told apart.
const char* const kTree = R"(ptc 1
atlas a.png 8 8
atlas "b b.png" 16 16
emitter spark
  particles
    burst 0 1
    life 5000
  end
end
folder towers
  emitter build
  end
  folder fire
    emitter spark
      particles
        burst 0 2
        life 5000
      end
    end
    emitter flame
    end
  end
  emitter upgrade
  end
end
folder empty
end
folder spells
  emitter spark
    particles
      burst 0 3
      life 5000
    end
  end
end
emitter active
end
)";

// The scan the particle system makes: descend into each folder by its name,
// load each emitter, come back up with "..".
void Scan(HM_FILE f, const std::string& path, const std::string& where, std::vector<std::string>& seen) {
    Magic_SetCurrentFolder(f, path.c_str());
    // Each level of the recursion has its own record. The record remembers the folder it searches,
    // so the loop goes on correctly after the calls below have changed the current folder.
    MAGIC_FIND_DATA find{};
    for (const char* name = Magic_FindFirst(f, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
         name = Magic_FindNext(f, &find)) {
        // An animate of 0 marks a folder.
        if (find.animate == 0) {
            seen.push_back("folder " + where + name);
            Scan(f, name, where + name + "/", seen);
        } else {
            const HM_EMITTER e = Magic_LoadEmitter(f, name);
            seen.push_back("emitter " + where + name + (e > 0 ? "" : " (not loaded)"));
            // Unloaded at once, as the scan only asks whether loading works. For a handle of 0 the
            // call just returns an error.
            Magic_UnloadEmitter(e);
        }
    }
    // Matches the one step down made at the top, so the names the caller gets next are loaded from
    // its own folder. In the outermost call there is nothing above the root, so the step is
    // refused and the root stays current.
    Magic_SetCurrentFolder(f, "..");
}

// A folder is listed before its contents, and its contents before whatever follows it in the file:
// towers/upgrade comes after everything in towers/fire. Sorting by name or listing emitters first
// would break the expected order.
TEST(ParticleFind, ScanMeetsEntriesInFileOrderDepthFirst) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    ASSERT_GT(f, 0);
    std::vector<std::string> seen;
    Scan(f, "", "", seen);
    const std::vector<std::string> expected = {
        "emitter spark",
        "folder towers",
        "emitter towers/build",
        "folder towers/fire",
        "emitter towers/fire/spark",
        "emitter towers/fire/flame",
        "emitter towers/upgrade",
        "folder empty",
        "folder spells",
        "emitter spells/spark",
        "emitter active",
    };
    EXPECT_EQ(seen, expected);
}

TEST(ParticleFind, ModeChoosesFoldersEmittersOrBoth) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    struct Case {
        int mode;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {MAGIC_FOLDER | MAGIC_EMITTER, {"build", "fire", "upgrade"}},
        {MAGIC_FOLDER, {"fire"}},
        {MAGIC_EMITTER, {"build", "upgrade"}},
        {0, {}},
    };
    // Set once for all cases, because a search does not move the current folder. Only the direct
    // entries of towers count, so the emitters inside fire are in none of the lists.
    ASSERT_EQ(Magic_SetCurrentFolder(f, "towers"), MAGIC_SUCCESS);
    for (const Case& c : cases) {
        MAGIC_FIND_DATA find{};
        std::vector<std::string> names;
        for (const char* n = Magic_FindFirst(f, &find, c.mode); n; n = Magic_FindNext(f, &find)) {
            names.push_back(n);
            // The record says twice whether an entry is a folder, and callers use either field, so
            // the two must agree.
            EXPECT_EQ(find.type == MAGIC_FOLDER, find.animate == 0) << n;
            EXPECT_STREQ(find.name, n);
        }
        EXPECT_EQ(names, c.names) << "mode " << c.mode;
        // A finished search must not start over, or a loop that asks once more would see the
        // entries again.
        EXPECT_EQ(Magic_FindNext(f, &find), nullptr) << "past the end stays at the end";
    }
}

// A refused path leaves the current folder as it was: after "Fire" fails, the first entry is still
// "build" from towers. A path may mix "." and "..", end in a slash, or start at the root with a
// leading one. The empty path goes to the root, which the refused ".." right after it confirms.
TEST(ParticleFind, CurrentFolderPaths) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    struct Case {
        const char* path;
        int result;
        const char* first;  // first entry of the current folder afterwards
    };
    // Each step starts where the one before left the current folder.
    const Case steps[] = {
        {"towers", MAGIC_SUCCESS, "build"},
        {"fire", MAGIC_SUCCESS, "spark"},
        {"..", MAGIC_SUCCESS, "build"},
        {"fire/..", MAGIC_SUCCESS, "build"},
        {"./fire", MAGIC_SUCCESS, "spark"},
        {"/spells", MAGIC_SUCCESS, "spark"},
        {"../towers/fire/", MAGIC_SUCCESS, "spark"},
        {"nothing", MAGIC_ERROR, "spark"},
        {"build", MAGIC_ERROR, "spark"},  // an emitter, not a folder
        {"", MAGIC_SUCCESS, "spark"},
        {"..", MAGIC_ERROR, "spark"},  // nothing above the root
        {"/", MAGIC_SUCCESS, "spark"},
        {"empty", MAGIC_SUCCESS, nullptr},
        {"/towers", MAGIC_SUCCESS, "build"},
        {"Fire", MAGIC_ERROR, "build"},  // names are case-sensitive
    };
    // Nothing is reset between the steps, so adding, removing or moving one changes what the later
    // ones expect.
    for (const Case& c : steps) {
        EXPECT_EQ(Magic_SetCurrentFolder(f, c.path), c.result) << c.path;
        MAGIC_FIND_DATA find{};
        const char* first = Magic_FindFirst(f, &find, MAGIC_FOLDER | MAGIC_EMITTER);
        // A null result becomes "(none)" because building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(first ? std::string(first) : "(none)", c.first ? std::string(c.first) : "(none)") << c.path;
    }
}

// This is what a recursive scan relies on: it changes folders in the middle of a search and then
// goes on with the outer one.
TEST(ParticleFind, ASearchKeepsItsFolderWhenTheCurrentOneChanges) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    Magic_SetCurrentFolder(f, "towers");
    MAGIC_FIND_DATA outer{};
    ASSERT_STREQ(Magic_FindFirst(f, &outer, 3), "build");
    Magic_SetCurrentFolder(f, "/spells");
    EXPECT_STREQ(Magic_FindNext(f, &outer), "fire");
    EXPECT_STREQ(Magic_FindNext(f, &outer), "upgrade");
    EXPECT_EQ(Magic_FindNext(f, &outer), nullptr);
}

// A name is looked up from the current folder and may be a path with "..", or one from the root
// with a leading slash. The three emitters called spark burst 1, 2 and 3 particles, so the number
// alive tells which one was loaded.
TEST(ParticleFind, LoadByNameOrPathAndNamesMetTwice) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    struct Case {
        const char* current;
        const char* name;
        int burst;  // particles of the loaded spark after its first update; -1 = not loaded
    };
    const Case cases[] = {
        {"", "spark", 1},
        {"towers/fire", "spark", 2},
        {"spells", "spark", 3},
        {"", "towers/fire/spark", 2},
        {"towers", "fire/spark", 2},
        {"towers/fire", "../../spells/spark", 3},
        {"spells", "/spark", 1},
        {"towers", "spark", -1},  // only in folders below
        {"", "Spark", -1},
        {"", "nothing/spark", -1},
        {"", "", -1},
        {"", "towers", -1},  // a folder, not an emitter
    };
    for (const Case& c : cases) {
        // Back to the root first, because the folders in the cases are relative: "towers/fire"
        // would not be found from the spells folder of another case.
        ASSERT_EQ(Magic_SetCurrentFolder(f, ""), MAGIC_SUCCESS);
        ASSERT_EQ(Magic_SetCurrentFolder(f, c.current), MAGIC_SUCCESS);
        const HM_EMITTER e = files.Keep(Magic_LoadEmitter(f, c.name));
        if (c.burst < 0) {
            EXPECT_EQ(e, 0) << c.current << " " << c.name;
            continue;
        }
        ASSERT_GT(e, 0) << c.current << " " << c.name;
        Magic_EmitterToInterval1(e, 1.0f, nullptr);
        // The burst at 0 fires only with an update, and these emitters have no warm-up that would
        // run one. 10 ms is far below the life of 5000, so the whole burst is still alive.
        Magic_Update(e, 10.0);
        EXPECT_EQ(magic_test::Live(e), c.burst) << c.current << " " << c.name;
    }
    // Loading the same emitter twice gives two emitters.
    Magic_SetCurrentFolder(f, "");
    // Two separate handles, so unloading or changing one emitter does not need to consider the
    // other.
    const HM_EMITTER a = files.Keep(Magic_LoadEmitter(f, "spark"));
    const HM_EMITTER b = files.Keep(Magic_LoadEmitter(f, "spark"));
    EXPECT_NE(a, b);
}

// Atlases are numbered from 0 in file order, and a quoted name keeps its space. An index outside 0
// to 1 is refused, on either side.
TEST(ParticleFind, AtlasesOfTheFile) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    EXPECT_TRUE(Magic_HasTextures(f));
    EXPECT_EQ(Magic_GetFileName(f), nullptr);  // opened from memory
    ASSERT_EQ(Magic_GetStaticAtlasCount(f), 2);
    struct Case {
        int index;
        int result;
        const char* file;
        int width;
    };
    const Case cases[] = {
        {0, MAGIC_SUCCESS, "a.png", 8},
        {1, MAGIC_SUCCESS, "b b.png", 16},
        {2, MAGIC_ERROR, nullptr, 0},
        {-1, MAGIC_ERROR, nullptr, 0},
    };
    for (const Case& c : cases) {
        MAGIC_STATIC_ATLAS atlas{};
        EXPECT_EQ(Magic_GetStaticAtlas(f, c.index, &atlas), c.result) << c.index;
        if (c.file) {
            EXPECT_STREQ(atlas.file, c.file);
            EXPECT_EQ(atlas.width, c.width);
        }
    }
    EXPECT_EQ(Magic_GetStaticAtlas(f, 0, nullptr), MAGIC_ERROR);
    // A file without atlas lines is still a valid file, it just reports no textures.
    const HM_FILE bare = files.Open("ptc 1\nemitter e\nend\n");
    EXPECT_FALSE(Magic_HasTextures(bare));
    EXPECT_EQ(Magic_GetStaticAtlasCount(bare), 0);
}

TEST(ParticleFind, BadHandlesAndRecordsAreHarmless) {
    magic_test::Files files;
    const HM_FILE f = files.Open(kTree);
    // The last one is a positive number that was not handed out, so checking the sign alone is not
    // enough.
    const HM_FILE bad[] = {0, -1, MAGIC_ERROR, f + 1000};
    for (HM_FILE b : bad) {
        MAGIC_FIND_DATA find{};
        EXPECT_EQ(Magic_SetCurrentFolder(b, ""), MAGIC_ERROR);
        EXPECT_EQ(Magic_FindFirst(b, &find, 3), nullptr);
        EXPECT_EQ(Magic_FindNext(b, &find), nullptr);
        EXPECT_EQ(Magic_LoadEmitter(b, "spark"), 0);
        EXPECT_FALSE(Magic_HasTextures(b));
        EXPECT_EQ(Magic_GetStaticAtlasCount(b), 0);
    }
    EXPECT_EQ(Magic_SetCurrentFolder(f, nullptr), MAGIC_ERROR);
    EXPECT_EQ(Magic_FindFirst(f, nullptr, 3), nullptr);
    EXPECT_EQ(Magic_LoadEmitter(f, nullptr), 0);
    // A record of another file, or one never started, finds nothing.
    const HM_FILE g = files.Open(kTree);
    MAGIC_FIND_DATA find{};
    // The search is started on g and continued on f below. Both hold the same text, so a match by
    // content would go unnoticed; only the file handle in the record tells them apart.
    ASSERT_NE(Magic_FindFirst(g, &find, 3), nullptr);
    EXPECT_EQ(Magic_FindNext(f, &find), nullptr);
    MAGIC_FIND_DATA garbage;
    // Stands for a record that was declared but never passed to a first search. Its file is then
    // set to the right handle, so the refusal has to come from the other fields.
    std::memset(&garbage, 0x7B, sizeof garbage);
    garbage.file = f;
    EXPECT_EQ(Magic_FindNext(f, &garbage), nullptr);
}

}  // namespace
