#pragma once
// "profiles.xml" in the per-user folder: every profile of the player and which
// one is selected. This class only manages the "Profile" elements; their
// contents are read and written through ProfileProgress, which saves after
// every change.
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/Singletone.h"
#include "Core/Base/String.h"

namespace file {

// Set when an existing profiles file could not be used; the main menu tells
// the player once ("profile_corrupt") and clears it.
extern bool profilesFileCorrupt;

class Profiles : public base::Singletone<Profiles> {
public:
    static constexpr const char16_t* kDefaultName = u"Player01234567890123456789";
    static constexpr const char16_t* kFileName = u"profiles.xml";

    Profiles();
    ~Profiles() override;

    // The exit save needs the per-user folder, so that container outlives us.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // (Re)reads the file; a current profile always results. A file that exists
    // is never replaced unless it was read: one that cannot be read, is larger
    // than any profiles file or cannot be parsed is renamed aside (never over
    // an earlier copy) and profilesFileCorrupt is set. When it cannot be moved,
    // or it is read-only, nothing is saved for the rest of the run. Temporaries
    // of interrupted saves are removed first. Every such case is logged.
    void Load();
    // Writes the whole document, replacing the file atomically (unless saving
    // is off for this run, see Load). A failure is logged; the document stays
    // and the next save tries again.
    void Save();

    void Select(const base::WString& name);
    void RenameCurrent(const base::WString& name);
    tinyxml2::XMLElement* Find(const base::WString& name) const;
    std::vector<base::WString> ListNames() const;
    void Remove(const base::WString& name);
    base::WString CurrentName() const;

    tinyxml2::XMLElement* GetCurrent() const { return mCurrent; }
    tinyxml2::XMLDocument* GetDocument() const { return mDocument.get(); }

    // A second instance that found the game running must not overwrite the file at exit.
    void SetSaveAtExit(bool save) { mSaveAtExit = save; }

private:
    void StartFresh();
    // Moves the unusable file aside; false (logged) when it stays in place.
    bool KeepUnusableFileAside(const base::WString& path, const char16_t* why, std::int32_t error);
    base::WString FilePath() const;

    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mRoot = nullptr;
    tinyxml2::XMLElement* mCurrent = nullptr;
    bool mSaveAtExit = true;
    bool mSaveBlocked = false;
    // The last save failed: the next failure is not logged again.
    bool mSaveFailing = false;
};

}  // namespace file
