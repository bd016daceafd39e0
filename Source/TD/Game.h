#pragma once
// The program's application: the engine's game application with the game's
// folders and design size. Before the window exists it mounts the pack,
// takes the caption, loads the profiles and the feature switches and picks
// the design width; at the end of start-up it makes the mob shader, the side
// and loading pictures and the root board. It draws the side pictures in the
// letterbox bars of the selection, shop and message screens, pauses the audio
// (and a level in play) when the window loses focus, remembers the screen
// mode in the profile, sends the keyboard straight to the root board, and
// opens the publisher link on start and on exit when the configuration asks.
//
// A data folder that cannot be entered or holds no game data ends start-up
// with a logged reason and exit code 1.
#include <memory>

#include "Core/Base/SharedRef.h"
#include "Framework/GameApplication.h"
#include "Source/TD/TMobShader.h"

namespace render {
class ImageHandle;
}
namespace tinyxml2 {
class XMLElement;
}

class GameWindow;
class TDConfig;
class TDMap;
struct TDFeatureFlags;

class Game : public framework::GameApplication {
public:
    static constexpr int kExitStartupFailed = 1;

    Game();
    // Particles, frames (the root board and the level controller with it) and
    // pictures go first; the publisher link opens when the configuration asks.
    ~Game() override;

    // The game, or null when the application is not one.
    static Game* instance();

    // The board's and the level's singletons and the files the exit needs
    // outlive the game.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // The engine's start-up; a failure ends the program with exit code 1.
    ZMResultEnum Init() override;
    ZMResultEnum PreInit() override;
    // PreInit with this configuration (read after the pack is mounted); null: the game's own.
    ZMResultEnum preInit(TDConfig* config);
    ZMResultEnum CreateFirstScreen() override;
    // Nothing: the game's frame runs in the root board.
    ZMResultEnum Update(float dt) override;
    // Each pass of the main loop, frames drawn or not (a minimised window
    // draws none): the audio library's notifications are delivered here, so
    // the music switches on this thread and a playlist goes on meanwhile.
    ZMResultEnum OnUpdate(float dt) override;
    ZMResultEnum DrawBorders(render::Graphics* graphics) override;
    void OnActivate() override;
    void OnDeactivate() override;
    ZMResultEnum SwitchScreenMode() override;
    // The game's pictures and shader before the renderer goes.
    void ReleaseScene() override;

    void OnKeyDown(int keyCode) override;
    void OnKeyUp(int keyCode) override;
    void OnChar(int character) override;

    // The loading picture over a cleared screen, presented at once, outside
    // the frame loop.
    void drawLoadingScreen();
    // The loading picture alone: centred where the frame draws its target, or
    // at the origin at the UI scale.
    void drawLoadingPicture(render::Graphics* graphics);

    // Windowed exactly when the profile's "fs" element says false; full
    // screen without one.
    static bool windowedFromProfile(const tinyxml2::XMLElement* profile);
    // The game width and UI scale the feature switches ask for.
    void applyDesignWidth(const TDFeatureFlags& flags);

    GameWindow* getBoard() const { return mBoard; }
    TDMap* getMap() const;
    render::ImageHandle* getSideLeft() const { return mSideLeft.get(); }
    render::ImageHandle* getSideRight() const { return mSideRight.get(); }
    render::ImageHandle* getLoadingImage() const { return mLoadingImage.get(); }
    const base::SharedRef<TMobShader>& getMobShader() const { return mMobShader; }

    std::unique_ptr<render::ImageHandle> mSideLeft;
    std::unique_ptr<render::ImageHandle> mSideRight;
    base::SharedRef<TMobShader> mMobShader;
    std::unique_ptr<render::ImageHandle> mLoadingImage;
    GameWindow* mBoard = nullptr;  // the frame manager's once shown

protected:
    // The end of start-up: a failure ends the program with exit code 1; a
    // second instance leaves the profiles file to the running one.
    ZMResultEnum finishStartup(ZMResultEnum result);
    // Why the data folder cannot serve the game, empty when it can.
    base::WString checkDataFolder() const;
    void loadSidePictures();
    void loadLoadingPicture();
    void releasePictures();

    // Whether the folder named on the command line existed at start.
    bool mDataFolderMissing = false;
};

// Both side pictures beside the 1024-wide design area, in design
// coordinates, one pixel of overlap on each side; nothing without them.
ZMResultEnum drawSidePictures(render::Graphics* graphics);
