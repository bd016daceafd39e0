/*
 * Carries the process from its entry to its exit code. ProcessEntry obtains the application, hands
 * it the arguments, prepares the platform and calls Main, which runs the start-up and then the
 * loop. The executable and application-data folders are known once InitPlatform succeeds, while
 * the user folder and the log file wait for InitLogFile.
 */
#include "Core/App/Win32/ApplicationWin32.h"

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/File/Path.h"
#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Shell.h"
#include "Platform/Win32/Termination.h"
#include "Platform/Win32/Windows.h"

namespace app {

namespace {
constexpr int kFolderCapacity = 260;
}

ApplicationWin32::ApplicationWin32()
    : Thread(/*deleteWhenFinished=*/false, /*autoFinish=*/true, /*blocksParent=*/true, /*withLock=*/true) {}

ApplicationWin32::~ApplicationWin32() {
    if (mRenderInitFailed) {
        MessageBoxW(
            nullptr,
            u"Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) pixel "
            u"shaders 2.0",
            u"Error", MB_ICONERROR);
    }
}

ZMResultEnum GetModuleFolder(base::WString& folder) {
    WCHAR buffer[kFolderCapacity] = {};
    // Success need not reset the last error, so a code left by an earlier call would be taken for
    // a failure here.
    SetLastError(0);
    GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, kFolderCapacity);
    if (GetLastError() != 0) return RESULT_FAIL;  // includes a path cut to fit
    folder = file::GetFolder(buffer);
    return RESULT_OK;
}

ZMResultEnum OpenWebLink(const base::String& url) {
    const HINSTANCE answer = ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The answer is a status number and not a real handle: values above 32 mean success, so 2
    // (file not found) becomes RESULT_FAIL.
    return reinterpret_cast<INT_PTR>(answer) > 32 ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum ApplicationWin32::InitPlatform() {
    CloseWindowsOnTerminationSignals();
    mNativeHandle = GetModuleHandleA(nullptr);
    if (GetModuleFolder(mExeFolder) != RESULT_OK) return RESULT_FAIL;
    base::MainLog::GetInstance()->AddDebugOutput();
    WCHAR buffer[kFolderCapacity] = {};
    SetLastError(0);
    HRESULT result = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (result == S_OK) {
        mAppDataFolder = file::NormalizeFolder(buffer);
        return RESULT_OK;
    }
    // Only E_FAIL leads to the documents folder; another answer, such as S_FALSE for a folder that
    // does not exist, fails.
    if (result == E_FAIL) {
        buffer[0] = 0;
        if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK) {
            mAppDataFolder = file::NormalizeFolder(buffer);
            return RESULT_OK;
        }
    }
    return RESULT_FAIL;
}

ZMResultEnum ApplicationWin32::InitLogFile(const base::WString& folder) {
    mUserFolder = folder;
    // The single-instance lock of the window lives here too, not in a folder shared with other programs.
    win32::SetInstanceLockFolder(folder);
    // Joined without adding a separator, so the folder must end in one: "C:/x" would give
    // "C:/xlog.html".
    base::WString path = folder + u"log.html";
    // Before the file is attached, so this reaches the debugger output only.
    ZM_LOG(u"%s(0): Html log file\n", path);
    // An unopenable file is reported (to the debugger output) and returned.
    return base::MainLog::GetInstance()->AddHtmlFile(path);
}

void ApplicationWin32::PumpOneMessage() {
    MSG msg;
    // Does not wait: with an empty queue it returns at once and the loop goes on. Ten queued
    // messages take ten calls.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

ZMResultEnum ApplicationWin32::OnUpdate(float) {
    PumpOneMessage();
    return RESULT_OK;
}

ZMResultEnum ApplicationWin32::Main() {
    // Init is declared in the derived Application, out of reach from this class, so it is called
    // through the singleton.
    Application* application = base::Singletone<Application>::GetInstance();
    if (application != nullptr && application->Init() != RESULT_OK) {
        // A start-up that stopped half way would otherwise show a black
        // window, or nothing, and end as if all went well.
        ZM_LOG(u"Start-up failed; the program ends\n");
        // ProcessEntry ignores what Main returns and passes on the exit code, so the failure has
        // to be recorded here.
        application->SetExitCode(1);
        Finish();
        return RESULT_FAIL;
    }
    if (!IsFinishing()) Run();
    return RESULT_OK;
}

int ProcessEntry(int argc, char** argv) {
    // COM is set up before anything on this thread can call ShellExecuteA, which may hand the work
    // to shell extensions that need it.
    CoInitialize(nullptr);
    std::vector<base::WString> arguments;
    // A null entry becomes an empty string, so the arguments after it keep their positions.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(base::ToWide(base::ENCODING_UTF8, argv[i] ? argv[i] : ""));
    Application* application = base::Singletone<Application>::GetInstance();
    if (application == nullptr) return 0;
    application->SetArguments(std::move(arguments));
    if (application->InitPlatform() != RESULT_OK) return 0;
    application->Main();
    CoUninitialize();
    return application->GetExitCode();
}

}  // namespace app
