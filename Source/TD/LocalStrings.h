#pragma once
// Texts shown to the player, by key, from the sheet "td/strings_en.csv"
// (key;text per line). A key the sheet lacks answers itself and is appended to
// the loose sheet with the text "???", so missing translations collect there.
#include <map>
#include <string>

#include "Core/Base/Singletone.h"
#include "Core/Base/String.h"

class LocalStrings : public base::Singletone<LocalStrings> {
public:
    LocalStrings();

    // The text of a key, with every backslash-n turned into a line break.
    base::WString get(const base::WString& key);

    // Adds the lines of a sheet's text; a later line of the same key wins.
    void loadText(const std::string& text);
    void load(const base::WString& path);

    // Where missing keys are appended; the loose sheet in the data folder.
    void setAppendPath(const base::WString& path) { mAppendPath = path; }

private:
    void appendMissingKey(const base::WString& key);

    std::map<base::WString, base::WString> mTexts;
    base::WString mAppendPath;
};
