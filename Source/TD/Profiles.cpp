#include "Source/TD/Profiles.h"

#include <cstring>

#include "Core/Base/Log.h"
#include "Core/File/AtomicWrite.h"
#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"

namespace file {

bool profilesFileCorrupt = false;

namespace {
// Nobody could have more profiles than this; the bound keeps a damaged or
// hostile file from making us read without end.
constexpr std::size_t kMaxProfilesFile = 16u << 20;

std::string Utf8(const base::WString& s) { return base::ToNarrow(base::ENCODING_UTF8, s); }
base::WString Wide(const char* s) { return base::ToWide(base::ENCODING_UTF8, s != nullptr ? s : ""); }

// The whole file through the user-data container; false when it is missing or
// cannot be read whole.
bool ReadProfilesFile(std::string* out) {
    UserDataFileContainer* user = UserDataFileContainer::GetInstance();
    if (user == nullptr || !user->Exists(Profiles::kFileName, nullptr, 0, nullptr)) return false;
    std::unique_ptr<base::Stream> stream(user->OpenStream(Profiles::kFileName));
    if (!stream) return false;
    const std::uint32_t size = stream->GetSize();
    if (size > kMaxProfilesFile) return false;
    std::string content(size, '\0');
    if (size > 0 && stream->Read(content.data(), size) != size) return false;
    *out = std::move(content);
    return true;
}
}  // namespace

Profiles::Profiles() = default;

Profiles::~Profiles() {
    if (mDocument && mSaveAtExit) Save();
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() {
    return {UserDataFileContainer::GetInstance()};
}

base::WString Profiles::FilePath() const {
    return UserDataFileContainer::GetInstance()->GetRealPath() + kFileName;
}

void Profiles::StartFresh() {
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    mRoot = mDocument->NewElement("Profiles");
    mDocument->InsertEndChild(mRoot);
    mCurrent = nullptr;
}

bool Profiles::KeepCorruptFileAside(const std::string& content) {
    const base::WString aside = FilePath() + u".bad";
    if (WriteFileAtomic(aside, content.data(), content.size()) == RESULT_OK) return true;
    ZM_LOG(u"profiles file is unreadable and could not be kept aside; it will not be overwritten");
    return false;
}

void Profiles::Load() {
    mSaveBlocked = false;
    std::string content;
    if (!ReadProfilesFile(&content)) {
        StartFresh();
        Select(kDefaultName);
        return;
    }
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    const bool parsed = mDocument->Parse(content.data(), content.size()) == tinyxml2::XML_SUCCESS;
    mRoot = parsed ? mDocument->FirstChildElement("Profiles") : nullptr;
    if (mRoot == nullptr) {
        // Unusable: the player's old file is kept beside the new one before the
        // first save can replace it.
        ZM_LOG(u"profiles file could not be read; starting with a new one");
        profilesFileCorrupt = true;
        mSaveBlocked = !KeepCorruptFileAside(content);
        StartFresh();
        Select(kDefaultName);
        return;
    }
    mCurrent = nullptr;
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
    const std::size_t size = printer.CStrSize() > 0 ? static_cast<std::size_t>(printer.CStrSize() - 1) : 0;
    if (WriteFileAtomic(FilePath(), printer.CStr(), size) != RESULT_OK) {
        ZM_LOG(u"profiles file could not be written");  // the document stays; the next save retries
    }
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
    mCurrent = profile;
    const char* stored = profile->Attribute("name");
    mRoot->SetAttribute("currentProfile", stored != nullptr ? stored : "");
}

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
    const bool wasCurrent = (profile == mCurrent);
    mRoot->DeleteChild(profile);
    if (!wasCurrent) return;
    mCurrent = nullptr;
    const tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
    Select(first != nullptr ? Wide(first->Attribute("name")) : base::WString(kDefaultName));
}

base::WString Profiles::CurrentName() const {
    return mCurrent != nullptr ? Wide(mCurrent->Attribute("name")) : base::WString();
}

}  // namespace file
