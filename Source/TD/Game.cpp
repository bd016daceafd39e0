/*
 * Carries the game from start-up to exit. Init() runs the engine's start-up and passes its result
 * to finishStartup(); preInit() readies the data, profiles and feature switches, and
 * CreateFirstScreen() builds the shader, pictures and board. From then on mBoard is the hub: keys
 * go to it, and getMap() reaches the level through it for pausing and for the screen mode. The
 * frames own the board, so mBoard must be cleared whenever they are deleted.
 */
#include "Source/TD/Game.h"

#include <tinyxml2.h>

#include "Core/App/Win32/WindowWin32.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/InterimProgressHost.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/PublisherLink.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDMap.h"

namespace {

// The picture of one layer of an open container, or null (logged).
std::unique_ptr<render::ImageHandle> LoadPicture(render::Render* render, const base::WString& name,
                                                 file::ImageContainer* container, const base::WString& what) {
    render::ImageHandle* image = nullptr;
    // A null container is allowed: the loading picture is named by its full path instead. On
    // failure an image that was already made is deleted here, as no one else owns it yet.
    if (render == nullptr || render->LoadImage(name, container, &image, nullptr) != RESULT_OK ||
        image == nullptr) {
        ZM_LOG(u"The picture '%s' cannot be loaded\n", what);
        delete image;
        return nullptr;
    }
    return std::unique_ptr<render::ImageHandle>(image);
}

}  // namespace

Game::Game() {
    mCompanyName = u"Tolvek";
    mProductName = u"Hobrack2RuneTides";
    mDesignWidth = 1024;
    mDesignHeight = 768;
}

Game::~Game() {
    if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance())
        particles->ReleaseAtlases();
    if (mFrameManager) mFrameManager->DestroyAllFrames();
    // The board went with the frames, so the pointer would dangle from here on.
    mBoard = nullptr;
    mSideLeft.reset();
    mSideRight.reset();
    if (gFeatureFlags.publisherUrl && gFeatureFlags.publisherUrlOpenOnClose) PublisherLink::open();
    mMobShader.Reset();
    mLoadingImage.reset();
}

// The cast also gives null when there is no application at all.
Game* Game::instance() { return dynamic_cast<Game*>(framework::GameApplication::GetInstance()); }

std::vector<base::SingletoneBase*> Game::GetDependencies() {
    std::vector<base::SingletoneBase*> dependencies = GameApplication::GetDependencies();
    base::SingletoneBase* const more[] = {
        tq::SoundTags::PeekInstance(),     SoundSystem::PeekInstance(),
        file::Profiles::PeekInstance(),    file::UserDataFileContainer::PeekInstance(),
        file::FileManager::PeekInstance(), render::ParticleSystem::PeekInstance(),
        LocalStrings::PeekInstance(),
    };
    // Singletons that do not exist are left out, so the list holds no null from here.
    for (base::SingletoneBase* singleton : more)
        if (singleton != nullptr) dependencies.push_back(singleton);
    return dependencies;
}

ZMResultEnum Game::Init() {
    // Known before the engine enters the folder, while a relative path still means what it says.
    const std::vector<base::WString>& args = GetArguments();
    // Only exactly two arguments count, the switch and its folder; otherwise the flag stays false
    // and checkDataFolder() names the program's own folder.
    if (args.size() == 2 && args[0] == u"--data_path")
        mDataFolderMissing = !file::FileManager::GetInstance()->FolderExists(args[1]);
    return finishStartup(GameApplication::Init());
}

ZMResultEnum Game::finishStartup(ZMResultEnum result) {
    if (result != RESULT_OK) {
        ZM_LOG(u"Start-up failed; the game ends\n");
        // The exit code is set before Finish() is asked to end the program.
        mExitCode = kExitStartupFailed;
        Finish();
        return result;
    }
    // The running instance owns the profiles file.
    if (IsAnotherInstance()) file::Profiles::GetInstance()->SetSaveAtExit(false);
    return RESULT_OK;
}

base::WString Game::checkDataFolder() const {
    const std::vector<base::WString>& args = GetArguments();
    const base::WString folder = args.size() == 2 && args[0] == u"--data_path" ? args[1] : GetExeFolder();
    if (mDataFolderMissing) return u"The data folder '" + folder + u"' does not exist";
    file::FileManager* files = file::FileManager::GetInstance();
    // Either form of the data is enough: the loose folder or the pack.
    if (!files->FolderExists(u"td") && !files->Exists(u"data.dat"))
        return u"The data folder '" + folder + u"' holds no game data (neither a 'td' folder nor 'data.dat')";
    return base::WString();
}

ZMResultEnum Game::PreInit() { return preInit(nullptr); }

// The order matters. The folder is checked before anything is read from it, the pack is mounted
// before the caption and configuration are looked up, the profiles are loaded before the window
// mode is taken from them, and the switches are read before the width and the publisher link
// depend on them.
ZMResultEnum Game::preInit(TDConfig* config) {
    const base::WString problem = checkDataFolder();
    if (!problem.empty()) {
        ZM_LOG(u"%s\n", problem);
        return RESULT_FAIL;
    }
    file::FileManager* files = file::FileManager::GetInstance();
    if (files->Exists(u"data.dat")) files->Mount(u"td/", u"data.dat");
    mCaption = LocalStrings::GetInstance()->get(u"game_caption");
    file::Profiles* profiles = file::Profiles::GetInstance();
    profiles->Load();
    mWindowed = windowedFromProfile(profiles->GetCurrent());
    // Read after the mount, so a packed configuration counts.
    if (config == nullptr) {
        config = TDConfig::instance();
    } else {
        config->load();
    }
    config->readStartupFeatures();
    applyDesignWidth(gFeatureFlags);
    if (gFeatureFlags.publisherUrl && gFeatureFlags.publisherUrlOpenOnStart) PublisherLink::open();
    return RESULT_OK;
}

bool Game::windowedFromProfile(const tinyxml2::XMLElement* profile) {
    const tinyxml2::XMLElement* fs = profile != nullptr ? profile->FirstChildElement("fs") : nullptr;
    // A missing profile and a profile without the element both end here, as full screen.
    if (fs == nullptr) return false;
    return !td::ParseXmlBool(fs->Attribute("v"));
}

void Game::applyDesignWidth(const TDFeatureFlags& flags) {
    // The HD edition wins over wide screen: with both set the width is 1024 and the layout scale
    // 0.5. Without HD the scale is left as it was.
    if (flags.editionHd) {
        mGameWidth = 1024;
        SetLayoutScale(0.5f);
    } else {
        mGameWidth = flags.wideScreenMode ? 1366 : 1024;
    }
}

ZMResultEnum Game::CreateFirstScreen() {
    base::SharedRef<TMobShader> shader =
        resource::ResourceManager::GetInstance()->Get<TMobShader>(TMobShader::kName);
    // The shader is optional: when it is missing or fails to load, mMobShader stays empty and
    // start-up goes on.
    if (shader.Get() != nullptr) {
        // The renderer is handed over before Load() is called.
        shader->SetRender(mRender.get());
        // The resource manager may hand out a shader that is loaded already; it is not loaded
        // twice.
        if (shader->IsLoaded() || shader->Load() == RESULT_OK) {
            mMobShader = shader;
        } else {
            ZM_LOG(u"The mob shader '%s' cannot be loaded\n", base::WString(TMobShader::kName));
        }
    }
    loadSidePictures();
    loadLoadingPicture();
    // A plain new, because SetScreen() takes the board over whether it succeeds or fails.
    mBoard = new GameWindow();
    const ZMResultEnum result = SetScreen(mBoard);
    if (result != RESULT_OK) mBoard = nullptr;  // SetScreen has queued it for deletion
    return result;
}

void Game::loadSidePictures() {
    // The container is needed only while the two pictures load and closes at the end of this
    // method. Without it both pictures stay null and the game still starts.
    std::unique_ptr<file::ImageContainer> sides(
        file::FileManager::GetInstance()->OpenImageContainer(u"td/data/sides"));
    if (sides == nullptr) {
        ZM_LOG(u"No side pictures: 'td/data/sides' cannot be opened\n");
        return;
    }
    mSideLeft = LoadPicture(mRender.get(), u"l", sides.get(), u"td/data/sides/l");
    mSideRight = LoadPicture(mRender.get(), u"r", sides.get(), u"td/data/sides/r");
}

void Game::loadLoadingPicture() {
    mLoadingImage = LoadPicture(mRender.get(), u"td/data/loading", nullptr, u"td/data/loading");
}

void Game::releasePictures() {
    mSideLeft.reset();
    mSideRight.reset();
    mLoadingImage.reset();
    mMobShader.Reset();
}

void Game::ReleaseScene() {
    // The pictures and shader go while the renderer still exists. The destructor resets them
    // again, which does nothing to empty pointers.
    releasePictures();
    if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance())
        particles->ReleaseAtlases();
    GameApplication::ReleaseScene();
    mBoard = nullptr;  // deleted with the frames
}

ZMResultEnum Game::Update(float) { return RESULT_OK; }

ZMResultEnum Game::OnUpdate(float dt) {
    const ZMResultEnum result = GameApplication::OnUpdate(dt);
    // Runs after the engine's update and even when that failed; the engine's result is returned
    // either way.
    if (SoundSystem* sound = SoundSystem::PeekInstance()) sound->deliverSyncs();
    return result;
}

// Null before the board is made, after it is gone, and while the board holds no map.
TDMap* Game::getMap() const { return mBoard != nullptr ? mBoard->mMap.get() : nullptr; }

void Game::OnActivate() { SoundSystem::GetInstance()->resume(); }

void Game::OnDeactivate() {
    SoundSystem::GetInstance()->pause();
    TDMap* map = getMap();
    // Only a level in play gets the menu; in any other state losing the focus just pauses the
    // sound.
    if (map != nullptr && map->mState == STATE_PLAY) map->openPauseMenu();
}

ZMResultEnum Game::SwitchScreenMode() {
    // Read before the switch, so that the two modes can be compared afterwards; without a window
    // the stored choice stands in.
    const bool wasWindowed = mWindow != nullptr ? mWindow->IsWindowed() : mWindowed;
    const ZMResultEnum result = GameApplication::SwitchScreenMode();
    if (result != RESULT_OK || mWindow == nullptr) return result;
    const bool windowed = mWindow->IsWindowed();
    // A switch that left the mode as it was writes nothing to the profile.
    if (windowed == wasWindowed) return result;
    TDMap* map = getMap();
    // A running level saves the choice through its own progress object; going from full screen to
    // a window calls setFullscreen(false).
    if (map != nullptr && map->mProgress != nullptr) {
        map->mProgress->setFullscreen(!windowed);
    } else {
        // Before the level controller exists the choice is still the profile's.
        InterimProgressHost host;
        // The temporary progress object works through the local host and lasts only for this
        // statement.
        ProfileProgress(&host).setFullscreen(!windowed);
    }
    return result;
}

void Game::OnKeyDown(int keyCode) {
    // Keys that arrive before the board exists or after it is gone are dropped.
    if (mBoard != nullptr) mBoard->OnKeyDown(keyCode);
}

void Game::OnKeyUp(int keyCode) {
    if (mBoard != nullptr) mBoard->OnKeyUp(keyCode);
}

void Game::OnChar(int character) {
    if (mBoard != nullptr) mBoard->OnChar(character);
}
