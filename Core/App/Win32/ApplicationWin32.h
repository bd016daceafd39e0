#pragma once
// The Win32 part of the application: the root task of the update tree, whose
// loop runs on the main thread. It keeps the argument list and the folders the
// program runs with, pumps one message of the thread per update, and shows the
// renderer's failure when it is destroyed at exit.
#include <vector>

#include "Core/App/Thread.h"
#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace app {

class ApplicationWin32 : public Thread {
public:
    ApplicationWin32();
    // Shows the renderer's failure, when there was one, in a message box.
    ~ApplicationWin32() override;

    ZMResultEnum OnUpdate(float dt) override;
    // Runs the application's start-up, then the loop unless the application
    // finished during it (a second start, a renderer without the shader versions).
    // A failed start-up is logged, ends the program without the loop and sets
    // the exit code to 1.
    virtual ZMResultEnum Main();
    // Module handle, executable folder, the debugger-output log and the
    // application-data folder (the documents folder when that one is unknown).
    // From here on SIGTERM and SIGINT close the windows as their close buttons do.
    virtual ZMResultEnum InitPlatform();
    virtual ZMResultEnum OnInit() { return RESULT_OK; }

    // Records the user folder (ending in "/"), where the window's single-instance
    // lock goes too, and opens "log.html" in it; 1 when the file cannot be
    // opened (the log then goes to the debugger only).
    ZMResultEnum InitLogFile(const base::WString& folder);

    const base::WString& GetAppDataFolder() const { return mAppDataFolder; }
    const base::WString& GetExeFolder() const { return mExeFolder; }
    const base::WString& GetUserFolder() const { return mUserFolder; }
    const std::vector<base::WString>& GetArguments() const { return mArguments; }
    void SetArguments(std::vector<base::WString> arguments) { mArguments = std::move(arguments); }
    bool IsAnotherInstance() const { return mAnotherInstance; }
    void SetAnotherInstance(bool value) { mAnotherInstance = value; }
    bool IsRenderInitFailed() const { return mRenderInitFailed; }
    void SetRenderInitFailed(bool value) { mRenderInitFailed = value; }

protected:
    // One message for any window of the thread.
    void PumpOneMessage();

    base::WString mAppDataFolder;
    base::WString mExeFolder;
    base::WString mUserFolder;
    std::vector<base::WString> mArguments;
    bool mAnotherInstance = false;
    bool mRenderInitFailed = false;
};

// The process entry: arguments from argv (UTF-8) without the program name,
// the application created through its accessor, platform initialisation, then
// Main. Returns the application's exit code; 0 when the platform could not be
// initialised or the application not be made.
int ProcessEntry(int argc, char** argv);

// The executable's folder, up to and including its last separator.
ZMResultEnum GetModuleFolder(base::WString& folder);

// Opens an http or https link in the user's browser through the shell; 1 when
// the shell refuses it or cannot start.
ZMResultEnum OpenWebLink(const base::String& url);

}  // namespace app
