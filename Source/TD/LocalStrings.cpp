#include "Source/TD/LocalStrings.h"

#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/AtomicWrite.h"
#include "Core/File/FileFunctions.h"

namespace {
const char16_t kSheetPath[] = u"td/strings_en.csv";

// A key that could not be read back from the sheet as itself must not be
// written: it would be appended again at every start, or break the line.
bool IsAppendableKey(const std::string& key) {
    if (key.empty()) return false;
    if (key.find_first_of(";\r\n") != std::string::npos) return false;
    return key.front() != ' ' && key.front() != '\t' && key.back() != ' ' && key.back() != '\t';
}
}  // namespace

LocalStrings::LocalStrings() : mAppendPath(kSheetPath) { load(kSheetPath); }

void LocalStrings::load(const base::WString& path) { loadText(file::ReadTextFile(path)); }

void LocalStrings::loadText(const std::string& text) {
    base::StringTokenizer<char> lines(text, '\n', /*skipEmpty=*/true);
    std::string line;
    while (lines.GetNext(&line)) {
        base::Trim(line);
        if (line.empty()) continue;
        base::StringTokenizer<char> fields(line, ';', /*skipEmpty=*/false);
        std::string key;
        std::string value;
        fields.GetNext(&key);
        fields.GetNext(&value);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        mTexts[base::ToWide(base::ENCODING_UTF8, key)] = base::ToWide(base::ENCODING_UTF8, value);
    }
}

base::WString LocalStrings::get(const base::WString& key) {
    auto it = mTexts.find(key);
    if (it == mTexts.end()) {
        appendMissingKey(key);
        it = mTexts.emplace(key, key).first;
    }
    const base::WString& text = it->second;
    if (text.size() <= 1 || text.find(u'\\') == base::WString::npos) return text;
    base::WString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            out.push_back(u'\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void LocalStrings::appendMissingKey(const base::WString& key) {
    const std::string narrowKey = base::ToNarrow(base::ENCODING_UTF8, key);
    if (!IsAppendableKey(narrowKey)) return;
    // Only the loose sheet, and only when it exists and may be written: a sheet
    // inside the pack or on a read-only folder simply stays as it is.
    std::string content;
    if (!file::ReadLooseFileIfWritable(mAppendPath, &content)) return;
    if (!content.empty() && content.back() != '\n') content += "\r\n";
    content += narrowKey;
    content += ";???\r\n";
    if (file::WriteFileAtomic(mAppendPath, content.data(), content.size()) != RESULT_OK) {
        ZM_LOG(u"could not append the missing string key to the sheet");
    }
}
