/*
 * Holds the document with all profiles in memory and moves it to and from disk. Load ends with
 * either the parsed file or a fresh document, and Select then makes sure that a current profile
 * exists. Selecting an existing profile, renaming and removing change memory only, so the caller
 * has to save. mRoot and mCurrent point into mDocument and must be reset whenever it is replaced
 * or their element is deleted. Load also decides whether Save may write at all.
 */
#include "Source/TD/Profiles.h"

#include <cstring>
#include <string>

#include "Core/Base/Log.h"
#include "Core/File/AtomicWrite.h"
#include "Core/File/UserDataFileContainer.h"

namespace file {

bool profilesFileCorrupt = false;

namespace {
// Real profiles files hold a few kilobytes; this is far above any of them, and
// a larger file is kept aside like any other that cannot be used.
constexpr std::size_t kMaxProfilesFile = 64u << 20;
// Appended to the name of a file kept aside (".bad.2", ".bad.3" after it).
constexpr const char16_t* kAsideSuffix = u".bad";

std::string Utf8(const base::WString& s) { return base::ToNarrow(base::ENCODING_UTF8, s); }
// A null string becomes an empty one, so a profile without a name attribute is treated as having
// an empty name.
base::WString Wide(const char* s) { return base::ToWide(base::ENCODING_UTF8, s != nullptr ? s : ""); }
}  // namespace

Profiles::Profiles() = default;

Profiles::~Profiles() {
    // Without a document nothing was loaded, so an unused instance leaves the file alone.
    if (mDocument && mSaveAtExit) Save();
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() {
    return {UserDataFileContainer::GetInstance()};
}

base::WString Profiles::FilePath() const {
    return UserDataFileContainer::GetInstance()->GetRealPath() + kFileName;
}

// Replacing the document frees the old tree, so both pointers into it are renewed here. No profile
// is current afterwards; the caller has to Select one.
void Profiles::StartFresh() {
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    mRoot = mDocument->NewElement("Profiles");
    mDocument->InsertEndChild(mRoot);
    mCurrent = nullptr;
}

bool Profiles::KeepUnusableFileAside(const base::WString& path, const char16_t* why, std::int32_t error) {
    base::WString aside;
    int moveError = 0;
    if (MoveFileAside(path, kAsideSuffix, &aside, &moveError)) {
        ZM_LOG(u"Profiles file '%s' %s (error %d); it is kept as '%s' and a new one is started\n", path, why,
               error, aside);
        return true;
    }
    ZM_LOG(
        u"Profiles file '%s' %s (error %d) and cannot be kept aside (error %d); nothing will be saved "
        u"this run\n",
        path, why, error, static_cast<std::int32_t>(moveError));
    return false;
}

void Profiles::Load() {
    // Both flags belong to one load, so a reload gets a new chance to save and to log a failure.
    mSaveBlocked = false;
    mSaveFailing = false;
    const base::WString path = FilePath();
    if (const int removed = RemoveStaleTemporaries(path)) {
        ZM_LOG(u"Removed %d temporary files of interrupted profile saves\n",
               static_cast<std::int32_t>(removed));
    }
    std::string content;
    int error = 0;
    const LooseFileRead read = ReadLooseFile(path, kMaxProfilesFile, &content, &error);
    if (read == LooseFileRead::kMissing) {
        StartFresh();
        // A missing file is the normal first start: it is not reported as corrupt and saving stays
        // on.
        Select(kDefaultName);
        return;
    }
    const char16_t* why = nullptr;
    if (read == LooseFileRead::kUnreadable) {
        why = u"cannot be read";
    } else if (read == LooseFileRead::kTooLarge) {
        why = u"is larger than any profiles file";
    } else {
        mDocument = std::make_unique<tinyxml2::XMLDocument>();
        const tinyxml2::XMLError parsed = mDocument->Parse(content.data(), content.size());
        // Well-formed XML without a "Profiles" element is as unusable as a parse error; the logged
        // error is then 0 instead of the parser's code.
        mRoot = parsed == tinyxml2::XML_SUCCESS ? mDocument->FirstChildElement("Profiles") : nullptr;
        if (mRoot == nullptr) {
            why = u"cannot be parsed";
            error = parsed == tinyxml2::XML_SUCCESS ? 0 : static_cast<int>(parsed);
        }
    }
    if (why != nullptr) {
        // The player's file stays as it is, under another name, before the
        // first save could replace it.
        profilesFileCorrupt = true;
        mSaveBlocked = !KeepUnusableFileAside(path, why, static_cast<std::int32_t>(error));
        StartFresh();
        Select(kDefaultName);
        return;
    }
    // The content was read and stays usable; only writing is turned off.
    if (!CanReplaceFile(path)) {
        ZM_LOG(u"Profiles file '%s' or its folder is read-only; progress will not be saved this run\n", path);
        mSaveBlocked = true;
    }
    // Any earlier value pointed into the document that was replaced above.
    mCurrent = nullptr;
    // The choice falls from the recorded name to the first profile and then to the default name. A
    // recorded name that matches no profile gets a new, empty one from Select.
    const char* current = mRoot->Attribute("currentProfile");
    if (current != nullptr) {
        Select(Wide(current));
    } else {
        const tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
        Select(first != nullptr ? Wide(first->Attribute("name")) : base::WString(kDefaultName));
    }
}

void Profiles::Save() {
    if (!mDocument || mSaveBlocked) return;
    tinyxml2::XMLPrinter printer;  // indented, no declaration
    mDocument->Print(&printer);
    // CStrSize counts the terminating zero, which must not end up in the file.
    const std::size_t size = printer.CStrSize() > 0 ? static_cast<std::size_t>(printer.CStrSize() - 1) : 0;
    const base::WString path = FilePath();
    if (WriteFileAtomic(path, printer.CStr(), size) != RESULT_OK) {
        // The document stays; the next save retries. Every setter saves, so
        // only the first failure of a run of them is logged.
        if (!mSaveFailing) ZM_LOG(u"Profiles file '%s' could not be written\n", path);
        mSaveFailing = true;
        return;
    }
    mSaveFailing = false;
}

void Profiles::Select(const base::WString& name) {
    if (mRoot == nullptr) {
        // A load always leaves a root, so this cannot recurse.
        Load();
        if (mRoot == nullptr) return;
    }
    tinyxml2::XMLElement* profile = Find(name);
    if (profile == nullptr) {
        profile = mDocument->NewElement("Profile");
        profile->SetAttribute("name", Utf8(name).c_str());
        mRoot->InsertEndChild(profile);
    }
    // Profiles are found by name, and a missing one has been created by now, so a current profile
    // results. The root records its name for the next Load.
    mCurrent = profile;
    const char* stored = profile->Attribute("name");
    mRoot->SetAttribute("currentProfile", stored != nullptr ? stored : "");
}

// Both places must change together: with the old name left in "currentProfile", the next Load
// would create an empty profile under it.
void Profiles::RenameCurrent(const base::WString& name) {
    if (mCurrent == nullptr || mRoot == nullptr) return;
    const std::string utf8 = Utf8(name);
    mCurrent->SetAttribute("name", utf8.c_str());
    mRoot->SetAttribute("currentProfile", utf8.c_str());
}

tinyxml2::XMLElement* Profiles::Find(const base::WString& name) const {
    if (mRoot == nullptr) return nullptr;
    for (tinyxml2::XMLElement* e = mRoot->FirstChildElement("Profile"); e != nullptr;
         e = e->NextSiblingElement("Profile")) {
        // Names must match exactly, and with duplicates the first in file order wins.
        if (Wide(e->Attribute("name")) == name) return e;
    }
    return nullptr;
}

std::vector<base::WString> Profiles::ListNames() const {
    std::vector<base::WString> names;
    if (mRoot == nullptr) return names;
    for (const tinyxml2::XMLElement* e = mRoot->FirstChildElement("Profile"); e != nullptr;
         e = e->NextSiblingElement("Profile")) {
        names.push_back(Wide(e->Attribute("name")));
    }
    return names;
}

void Profiles::Remove(const base::WString& name) {
    tinyxml2::XMLElement* profile = Find(name);
    if (profile == nullptr) return;
    // Compared before the deletion, which frees the element.
    const bool wasCurrent = (profile == mCurrent);
    mRoot->DeleteChild(profile);
    if (!wasCurrent) return;
    mCurrent = nullptr;
    const tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
    // Removing the last profile creates a default one, so a selection remains.
    Select(first != nullptr ? Wide(first->Attribute("name")) : base::WString(kDefaultName));
}

base::WString Profiles::CurrentName() const {
    return mCurrent != nullptr ? Wide(mCurrent->Attribute("name")) : base::WString();
}

}  // namespace file
