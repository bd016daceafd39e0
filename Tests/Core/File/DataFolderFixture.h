#pragma once
// A fresh temporary data folder as the current folder, a fresh file manager,
// and a recorder of what the main log writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Tests/Support/TempFolder.h"

namespace testfile {

inline base::WString W(const std::string& s) {
    base::WString out;
    for (unsigned char c : s) out.push_back(c);
    return out;
}

inline std::string N(const base::WString& s) { return base::ToNarrow(base::ENCODING_UTF8, s); }

class LogRecorder : public base::LogOutput {
public:
    explicit LogRecorder(std::vector<base::WString>* texts) : mTexts(texts) {}
    void Write(const base::WString& text) override { mTexts->push_back(text); }

private:
    std::vector<base::WString>* mTexts;
};

// The bytes of a pack holding the given entries, laid out as the writer does:
// directory in name order, bodies in the same order right after it.
inline std::string PackBytes(const std::vector<std::pair<base::WString, std::string>>& files) {
    file::PackDirectory directory;
    for (const auto& [name, bytes] : files) directory[name].size = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t offset = file::Archiver::GetDirectorySize(directory);
    for (auto& [name, entry] : directory) {
        entry.offset = offset;
        offset += entry.size;
    }
    base::MemoryStream stream;
    EXPECT_EQ(file::Archiver::WriteDirectory(&stream, directory), RESULT_OK);
    for (const auto& [name, entry] : directory) {
        for (const auto& [n, bytes] : files) {
            if (n == name && !bytes.empty())
                stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
    }
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

class DataFolder : public testing::Test {
protected:
    void SetUp() override {
        mCurrentFolder.emplace(mTemp.Path());
        // Every test gets a manager without mounts or opened packs.
        delete file::FileManager::PeekInstance();
        Log().clear();
    }
    void TearDown() override {
        delete file::FileManager::PeekInstance();
        mCurrentFolder.reset();
    }
    void Put(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    }
    std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool LogMentions(const std::string& text) const {
        for (const base::WString& line : Log()) {
            if (N(line).find(text) != std::string::npos) return true;
        }
        return false;
    }

    testsupport::TempFolder mTemp{"data"};
    const std::string mRoot = mTemp.String();
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
    // What the main log wrote since the test began (one recorder for the process).
    static std::vector<base::WString>& Log() {
        static std::vector<base::WString>* texts = [] {
            auto* t = new std::vector<base::WString>;
            base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new LogRecorder(t)));
            return t;
        }();
        return *texts;
    }
};

}  // namespace testfile
