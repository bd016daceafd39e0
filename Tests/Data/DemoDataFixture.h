#pragma once
// The demo data folder Data/ of the source tree as the current folder, a fresh
// file manager on it, and a recorder of what the engine logs while the game's
// and the engine's readers read it: a reader that warns about a file is a lint
// failure as much as a missing file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/String.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"

namespace datalint {

inline base::WString W(const std::string& s) { return base::ToWide(base::ENCODING_UTF8, s); }
inline std::string N(const base::WString& s) { return base::ToNarrow(base::ENCODING_UTF8, s); }

class LogRecorder : public base::LogOutput {
public:
    explicit LogRecorder(std::vector<std::string>* lines) : mLines(lines) {}
    // The notes the game writes for every link and wave it reads are no warnings.
    void Write(const base::WString& text) override {
        const std::string line = N(text);
        if (line.find("link loaded!") != std::string::npos) return;
        if (line.find("LOADED ENEMY WAVE") != std::string::npos) return;
        mLines->push_back(line);
    }

private:
    std::vector<std::string>* mLines;
};

// The six extensions a layer's or a plain picture's file is looked up with.
inline const char16_t* const kImageExtensions[] = {u"", u".dds", u".jpg", u".gif", u".png", u".tga"};

// Decodes a picture the way a texture load does, without a device: its size, or
// (0, 0) when there is no such file or no decoder takes it.
inline std::pair<int, int> DecodedSize(base::Stream* stream, const base::WString& path,
                                       const base::ImageInfo* info = nullptr) {
    if (!stream) return {0, 0};
    const auto dot = path.rfind(u'.');
    const base::WString ext = dot == base::WString::npos ? base::WString() : path.substr(dot);
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(stream, ext, info));
    if (!data) return {0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(data->GetWidth()) * data->GetHeight());
    if (data->Decode(data->GetWidth() * 4, pixels.data(), nullptr) != RESULT_OK) return {0, 0};
    return {data->GetWidth(), data->GetHeight()};
}

inline std::pair<int, int> DecodedSize(const base::WString& path) {
    std::unique_ptr<base::Stream> stream(file::FileManager::GetInstance()->OpenStream(path));
    return DecodedSize(stream.get(), path);
}

class DemoData : public testing::Test {
protected:
    static std::string DataFolder() {
        const char* source = std::getenv("ZM_SOURCE_DIR");
        return std::string(source ? source : ".") + "/Data";
    }

    void SetUp() override {
        char cwd[4096];
        mOldFolder = getcwd(cwd, sizeof(cwd));
        ASSERT_EQ(chdir(DataFolder().c_str()), 0)
            << "no demo data folder at " << DataFolder() << " (the demo_data target writes it)";
        delete file::FileManager::PeekInstance();
        Log().clear();
    }
    void TearDown() override {
        EXPECT_TRUE(Log().empty()) << "the readers logged:\n" << Joined(Log());
        delete file::FileManager::PeekInstance();
        ASSERT_EQ(chdir(mOldFolder.c_str()), 0);
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + (l.empty() || l.back() != '\n' ? "\n" : "");
        return all;
    }

    static file::FileManager* Files() { return file::FileManager::GetInstance(); }
    static bool Exists(const std::string& path) { return Files()->Exists(W(path)); }
    // A picture named without its extension, as the game loads plain pictures.
    static bool PictureExists(const std::string& path) {
        return Files()->Exists(W(path), kImageExtensions, 6, nullptr);
    }
    static std::string Text(const std::string& path) { return file::ReadTextFile(W(path)); }
    static std::unique_ptr<file::ImageContainer> Open(const std::string& path) {
        return std::unique_ptr<file::ImageContainer>(Files()->OpenImageContainer(W(path)));
    }

    // What the main log wrote since the test began (one recorder for the process).
    static std::vector<std::string>& Log() {
        static std::vector<std::string>* lines = [] {
            auto* l = new std::vector<std::string>;
            base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new LogRecorder(l)));
            return l;
        }();
        return *lines;
    }

private:
    std::string mOldFolder;
};

}  // namespace datalint
