/*
 * Brings the game up step by step, swaps its screen boards and passes input on to the frame
 * manager. Init computes one screen fitting and feeds the same values to the window, the renderer
 * and the off-screen target, so the order of its steps matters. The frame manager comes last and
 * goes early, and its pointer doubles as the sign that boards and input can be handled. Teardown
 * may run twice, once from the window and once from the destructor, so each release step accepts
 * that its object is already gone.
 */
#include "Framework/GameApplication.h"

#include "Core/Animation/DialogAnimEffectsData.h"
#include "Core/App/Win32/WindowWin32.h"
#include "Core/Base/Log.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Gui/GameControlHelper.h"
#include "Core/Gui/PackScreen.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/Process.h"

namespace framework {

namespace {

// A free function, because the image container is handed a plain function to call. Without an
// application it yields 1.0, which leaves layer rectangles unscaled.
float LayoutScaleOfApplication() {
    app::Application* application = base::Singletone<app::Application>::PeekInstance();
    return application ? application->GetLayoutScale() : 1.0f;
}

// Looks the application up at the time of the call, so a request made after its destruction fails
// instead of reaching a dead object.
ZMResultEnum MakeImageLayer(const base::WString& name, file::ImageContainer* container,
                            layer::ImageLayer** out, base::ImageInfo* info) {
    GameApplication* application = GameApplication::GetInstance();
    return application ? application->CreateImageLayer(name, container, out, info) : RESULT_FAIL;
}

}  // namespace

GameApplication::GameApplication() {
    sInstance = this;
    base::SingletoneBase::AddDependency(this, resource::ResourceManager::GetInstance());
    // Layer rectangles of layered images follow the application's layout scale.
    file::ImageContainer::SetLayoutScaleSource(&LayoutScaleOfApplication);
    // Controls built from layouts load their pictures through this renderer.
    gui::GameControlHelper::SetImageLayerMaker(&MakeImageLayer);
}

GameApplication::~GameApplication() {
    // By hand, not in member order: the deferred objects, the target and the
    // frames hold the renderer's objects, so they go before the renderer, and
    // the renderer goes before the window it draws into. The input goes first:
    // its listener, this application, is being torn down.
    DeleteDeferred();
    ReleaseRenderTarget();
    mInput.reset();
    // Repeats the two releases above, which then find nothing to do. A virtual call in a
    // destructor runs this class's version, so a game's override is not reached from here.
    ReleaseScene();
    mWindow.reset();
    file::ImageContainer::SetLayoutScaleSource(nullptr);
    gui::GameControlHelper::SetImageLayerMaker(nullptr);
    // A later application may have put itself into sInstance; its pointer must survive this one's
    // end.
    if (sInstance == this) sInstance = nullptr;
}

void GameApplication::ReleaseScene() {
    DeleteDeferred();
    ReleaseRenderTarget();
    if (mFrameManager) {
        mFrameManager->DestroyAllFrames();
        mFrameManager.reset();
    }
    // A plain pointer to a board that the frame manager owned: left set, it would dangle after the
    // frames are destroyed.
    mCurrentBoard = nullptr;
    // Init lent the renderer's raw pointer to the dialog animations, so it is withdrawn before the
    // renderer dies.
    widget::DialogAnimEffectsData::SetRender(nullptr);
    mRender.reset();
}

std::vector<base::SingletoneBase*> GameApplication::GetDependencies() {
    return {resource::ResourceManager::GetInstance()};
}

// A failing step returns at once and leaves what was already built in the members, for
// ReleaseScene or the destructor to release.
ZMResultEnum GameApplication::Init() {
    const std::vector<base::WString>& args = GetArguments();
    base::WString dataFolder = GetExeFolder();
    // Options are recognised only as the first argument and with an exact count, so they cannot be
    // combined: "--data_path X --pack Y" has four arguments and fails here.
    if (!args.empty() && args[0] == u"--data_path") {
        if (args.size() != 2) {
            ZM_LOG(u"--data_path takes exactly one folder\n");
            return RESULT_FAIL;
        }
        dataFolder = args[1];
    }
    file::FileManager::GetInstance();
    // Failure is only logged: start-up goes on in the current directory the process already had.
    if (!SetCurrentDirectoryW(dataFolder.c_str())) ZM_LOG(u"Cannot enter the data folder '%s'\n", dataFolder);

    // The company and product names must be set by now; OnInit and PreInit run too late to change
    // this folder.
    const base::WString userFolder = GetAppDataFolder() + mCompanyName + u"/" + mProductName + u"/";
    if (file::UserDataFileContainer* user = file::UserDataFileContainer::GetInstance())
        user->SetRoot(userFolder);
    if (file::CreateFolders(userFolder) != RESULT_OK)
        ZM_LOG(u"The per-user folder '%s' cannot be created\n", userFolder);
    // Nothing the program saves could be kept without it: a folder where the
    // log cannot be written ends the start-up.
    ZMResultEnum result = InitLogFile(userFolder);
    if (result != RESULT_OK) return result;
    OnInit();

    // Each step says what failed; the step itself has logged why where it knows.
    auto failed = [](ZMResultEnum step, const char16_t* what) {
        if (step != RESULT_OK) ZM_LOG(u"%s\n", what);
        return step != RESULT_OK;
    };
    // The last point where the game can set the design and game sizes, the caption and mWindowed,
    // since the steps below read them.
    result = PreInit();
    if (failed(result, u"The game's preparation failed")) return result;

    // Centres the game's width on the design's. With a design width of 1024 and a game width of
    // 1366, x is -171, so the area reaches 171 units past the design on both sides.
    mGameArea = {static_cast<float>(mDesignWidth - mGameWidth) * 0.5f, 0.0f, static_cast<float>(mGameWidth),
                 static_cast<float>(mDesignHeight)};
    // The application is both the listener and the coordinate converter. The input is made before
    // the window because the window's constructor takes it.
    mInput = std::make_unique<input::InputWin32>(this, this);
    mWindow = std::make_unique<GameWindow>(mInput.get());
    mMonitors.clear();
    // Windows runs the callback for the monitors before this call returns, so mMonitors is ready
    // for the fitting below.
    EnumDisplayMonitors(nullptr, nullptr, &app::EnumMonitorProc, reinterpret_cast<LPARAM>(&mMonitors));

    ScreenModeParam p;
    // Made before the window: it sets what the window needs to carry the device.
    mRender = std::make_unique<render::RenderDX9>();
    // Needs the monitor list and the renderer, whose MakeOrtho supplies the projection. It also
    // stores the fitting that converts mouse positions.
    result = FitScreenMode(mWindowed, p);
    if (failed(result, u"No screen mode fits the displays")) return result;
    // The window size includes the frame in windowed mode, while the render size is the drawing
    // area alone, so both are passed.
    result = mWindow->Create({p.windowX, p.windowY}, {p.windowWidth, p.windowHeight},
                             {static_cast<int>(p.render.width), static_cast<int>(p.render.height)},
                             p.render.windowed != 0, mCaption);
    if (failed(result, u"The window cannot be created")) return result;
    if (IsFinishing()) return RESULT_OK;  // a second instance: the running one was raised
    result = mRender->InitRender(mWindow.get(), p.render);
    if (failed(result, u"The renderer cannot be initialised")) return result;
    // Dialog animations load their mesh libraries' textures through it.
    widget::DialogAnimEffectsData::SetRender(mRender.get());
    // Does nothing when the fitting draws straight into the back buffer.
    result = PrepareRenderTarget(p);
    if (failed(result, u"The off-screen render target cannot be made")) return result;
    // Recorded only once the renderer and the target accepted it; RunFrame and a failed switch
    // rebuild the target from this record.
    mScreenMode = p;
    AddChild(mWindow.get());
    // From here on input reaches the frames and SetScreen accepts boards.
    mFrameManager = std::make_unique<widget::FrameManager>();

    if (!args.empty() && args[0] == u"--pack") {
        if (args.size() != 2) {
            ZM_LOG(u"--pack takes exactly one folder\n");
            return RESULT_FAIL;
        }
        // SetScreen takes the new board over even when it fails, so nothing is deleted here.
        result = SetScreen(new gui::PackScreen(args[1]));
        failed(result, u"The pack-building screen cannot be shown");
        return result;
    }
    result = CreateFirstScreen();
    failed(result, u"The first screen cannot be shown");
    return result;
}

// On success the new board is current at once but joins the frames only when the manager handles
// its queue. If its Init fails, the old board's removal stays queued and no board is current.
ZMResultEnum GameApplication::SetScreen(widget::BaseBoard* board) {
    if (board == nullptr) return RESULT_FAIL;
    if (mFrameManager == nullptr) {
        // The board was never initialised or queued, so it can be deleted directly.
        delete board;
        return RESULT_FAIL;
    }
    if (mCurrentBoard) mFrameManager->QueueRemoveFrame(mCurrentBoard, /*destroy=*/true);
    mCurrentBoard = board;
    // The rectangle and mCurrentBoard are set before Init, so the board can already use both
    // there.
    board->SetRect(mGameArea.x, mGameArea.y, mGameArea.width, mGameArea.height);
    ZMResultEnum result = board->Init();
    if (result != RESULT_OK) {
        // It never joins the stack, so it must not stay current (a later
        // removal of it would fail the manager's update) and nobody else
        // would delete it.
        mCurrentBoard = nullptr;
        // Deleted by the next DeleteDeferred, which RunFrame calls after the updates, so code of
        // the board still on the call stack can finish first.
        QueueDelete(board);
        return result;
    }
    mFrameManager->QueueAddFrame(board, widget::FRAME_NORMAL, /*activate=*/true);
    return RESULT_OK;
}

// The caller receives the new layer. On failure neither out nor info is written; info may be null.
ZMResultEnum GameApplication::CreateImageLayer(const base::WString& name, file::ImageContainer* container,
                                               layer::ImageLayer** out, base::ImageInfo* info) {
    if (mRender == nullptr || out == nullptr) return RESULT_FAIL;
    render::ImageHandle* image = nullptr;
    base::ImageInfo imageInfo;
    ZMResultEnum result = mRender->LoadImage(name, container, &image, &imageInfo);
    if (result != RESULT_OK) return result;
    auto* imageLayer = new layer::ImageLayer();
    // The layer takes the image over, so the handle needs no release here.
    imageLayer->SetImage(image, /*owns=*/true);
    imageLayer->SetX(imageInfo.x);
    imageLayer->SetY(imageInfo.y);
    *out = imageLayer;
    if (info) *info = imageInfo;
    return RESULT_OK;
}

void GameApplication::OnMouseDown(const math::Point2& p, int button) {
    if (mFrameManager) mFrameManager->OnMouseDown(p.x, p.y, button);
}
void GameApplication::OnMouseUp(const math::Point2& p, int button) {
    if (mFrameManager) mFrameManager->OnMouseUp(p.x, p.y, button);
}
void GameApplication::OnMouseDoubleClick(const math::Point2& p, int button) {
    if (mFrameManager) mFrameManager->OnMouseDoubleClick(p.x, p.y, button);
}
void GameApplication::OnMouseMove(const math::Point2& p) {
    if (mFrameManager) mFrameManager->OnMouseMove(p.x, p.y);
}
void GameApplication::OnMouseDrag(const math::Point2& p) {
    if (mFrameManager) mFrameManager->OnMouseDrag(p.x, p.y);
}
void GameApplication::OnMouseWheel(const math::Point2& p, short delta) {
    if (mFrameManager) mFrameManager->OnMouseWheel(p.x, p.y, delta);
}

// Asks for the focus listener on each event, so a focus change takes effect with the next key.
// Without a focused widget the key is dropped.
template <class F>
void GameApplication::ToKeyFocus(F&& call) {
    if (mFrameManager == nullptr) return;
    if (widget::WidgetListener* listener = mFrameManager->GetKeyFocusListener()) call(listener);
}

void GameApplication::OnKeyDown(int keyCode) {
    ToKeyFocus([keyCode](widget::WidgetListener* l) { l->OnKeyDown(keyCode); });
}
void GameApplication::OnKeyUp(int keyCode) {
    ToKeyFocus([keyCode](widget::WidgetListener* l) { l->OnKeyUp(keyCode); });
}
void GameApplication::OnChar(int character) {
    ToKeyFocus([character](widget::WidgetListener* l) { l->OnChar(character); });
}

// Touches are played as mouse button 1, so widgets need no touch code of their own.
void GameApplication::OnTouchBegin(const input::Touch& t) {
    if (mFrameManager) mFrameManager->OnMouseDown(t.x, t.y, 1);
}
// A moving touch is a held one, hence a drag and not a plain move.
void GameApplication::OnTouchMove(const input::Touch& t) {
    if (mFrameManager) mFrameManager->OnMouseDrag(t.x, t.y);
}
void GameApplication::OnTouchEnd(const input::Touch& t) {
    if (mFrameManager) mFrameManager->OnMouseUp(t.x, t.y, 1);
}
// A cancelled touch still sends the release, so that the press from OnTouchBegin gets its matching
// end.
void GameApplication::OnTouchCancel(const input::Touch& t) {
    if (mFrameManager) mFrameManager->OnMouseUp(t.x, t.y, 1);
}

}  // namespace framework
