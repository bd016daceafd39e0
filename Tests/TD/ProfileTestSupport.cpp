#include "Tests/TD/ProfileTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Core/File/UserDataFileContainer.h"
#include "Tests/Support/TempFolder.h"

namespace tdtest {

std::filesystem::path UseFreshUserFolder(const std::string& name) {
    // One folder for the process, removed at exit; a forked child that ends
    // with _Exit leaves it to the parent.
    static const testsupport::TempFolder folders("td");
    const std::filesystem::path dir = folders / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string root = dir.string() + "/";
    file::UserDataFileContainer::GetInstance()->SetRoot(base::ToWide(base::ENCODING_UTF8, root));
    return dir;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace tdtest
