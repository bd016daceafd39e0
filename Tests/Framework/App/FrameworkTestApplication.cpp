// A small game on the engine's application framework: its first screen is a
// board built from the layer-list folder "layout" of the data folder (a
// background picture and the buttons "play" and "quit") and the text "HI" at
// (412, 200) in the bitmap font "font/label"). It prints what a
// test driving it needs to follow it, one line each:
//   ready                      start-up finished, the board is shown
//   drawn                      a few frames were presented since the last mode change
//   click NAME                 a button's listener got the click
//   mode windowed=W size=WxH   a screen-mode switch finished
//
//   zm_framework_app [--data_path FOLDER]
// ZM_FULLSCREEN=1 in the environment starts in full screen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/App/ApplicationMain.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/ButtonMediator.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"

namespace {

// Flushed after each line, because stdout is usually block-buffered when it goes to a pipe, and a
// test waiting for the line would not see it in time.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Narrow(const base::WString& text) { return base::ToNarrow(base::ENCODING_UTF8, text); }

// Carries the layout name, so that one listener can tell which of its buttons was clicked.
class NamedButton : public widget::Button {
public:
    explicit NamedButton(std::string name) : mName(std::move(name)) {}
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

// The board is the listener of its own buttons. Init opens the layout, then adds the background,
// the buttons and the text; the destructor frees what these steps recorded in the lists, so each
// new object must be entered in one of them or be handed over.
class LayoutBoard : public widget::BaseBoard, public widget::ButtonListener {
public:
    // Runs after a failed Init too, when the lists may be partly filled and mLayout may still be
    // null; deleting null does nothing. Each button is taken out of the board before it is
    // deleted, so the board keeps no pointer to it.
    ~LayoutBoard() override {
        for (NamedButton* button : mButtons) {
            RemoveChild(button, true);
            delete button;
        }
        for (layer::ImageLayer* picture : mPictures) delete picture;
        // A layer is detached before it is deleted, so that the root does not keep a dangling
        // child. The root itself may be absent.
        for (layer::Layer* layer : mLayers) {
            if (GetRootLayer()) GetRootLayer()->RemoveChild(layer);
            delete layer;
        }
        delete mLayout;
    }

    // Any failing step returns at once and undoes nothing; what was made so far stays in the lists
    // for the destructor.
    ZMResultEnum Init() override {
        framework::GameApplication* application = framework::GameApplication::GetInstance();
        mLayout = file::FileManager::GetInstance()->OpenImageContainer(u"layout");
        if (mLayout == nullptr) {
            ZM_LOG(u"No layout folder\n");
            return RESULT_FAIL;
        }
        layer::ImageLayer* background = nullptr;
        ZMResultEnum result = application->CreateImageLayer(u"background", mLayout, &background, nullptr);
        if (result != RESULT_OK) return result;
        mLayers.push_back(background);
        GetRootLayer()->AddChild(background);
        for (const char16_t* name : {u"play", u"quit"}) {
            if ((result = AddButton(name)) != RESULT_OK) return result;
        }
        return AddText();
    }

    // The cast holds because AddButton is the one place that registers this listener, and it does
    // so on a NamedButton. The line is printed before Finish, so a driving test sees "click quit"
    // before the game ends.
    ZMResultEnum OnClick(widget::Button* button) override {
        const std::string& name = static_cast<NamedButton*>(button)->GetName();
        Say("click " + name);
        if (name == "quit") framework::GameApplication::GetInstance()->Finish();
        return RESULT_OK;
    }

private:
    ZMResultEnum AddText() {
        base::SharedRef<render::BMFont> font =
            resource::ResourceManager::GetInstance()->Get<render::BMFont>(u"font/label");
        if (!font.Get()) return RESULT_FAIL;
        // The renderer is set before Load, so it is in place when loading runs. A font that is
        // already loaded is not loaded again.
        font->SetRender(framework::GameApplication::GetInstance()->GetRender());
        if (!font->IsLoaded() && font->Load() != RESULT_OK) return RESULT_FAIL;
        auto* text = new layer::TextLayer(font, u"HI");
        text->SetX(412.0f);
        text->SetY(200.0f);
        text->InvalidateLocalBounds();
        mLayers.push_back(text);
        GetRootLayer()->AddChild(text);
        return RESULT_OK;
    }

    // The picture inside a rectangle that catches the mouse at the layer's place.
    ZMResultEnum AddButton(const base::WString& name) {
        layer::ImageLayer* picture = nullptr;
        base::ImageInfo info;
        ZMResultEnum result =
            framework::GameApplication::GetInstance()->CreateImageLayer(name, mLayout, &picture, &info);
        if (result != RESULT_OK) return result;
        // The rectangle carries the layout position, so its child picture sits at 0, 0. With a
        // place of (300, 400) kept on both, the picture would appear at (600, 800), away from the
        // area that catches the mouse.
        picture->SetX(0.0f);
        picture->SetY(0.0f);
        auto* rect = new layer::RectHitLayer();
        rect->EnableLocalBounds();
        // Size and place come from the info that CreateImageLayer filled in, so they may be read
        // only after its result was checked.
        rect->mWidth = info.width;
        rect->mHeight = info.height;
        rect->SetX(info.x);
        rect->SetY(info.y);
        rect->AddChild(picture);
        auto* button = new NamedButton(Narrow(name));
        button->SetRootLayer(rect, true);
        // The mediator links the two sides: the rectangle reports mouse hits to it, it works on
        // the attached button, and the button calls OnClick of this board.
        auto* mediator = new widget::ButtonMediator();
        mediator->Attach(button, true);
        rect->SetListener(static_cast<widget::WidgetHitTestListener*>(mediator));
        button->SetButtonListener(this);
        // Both are recorded before AddChild, so the destructor still frees them if that call
        // fails.
        mButtons.push_back(button);
        mPictures.push_back(picture);
        return AddChild(button, nullptr);
    }

    file::ImageContainer* mLayout = nullptr;
    // Direct children of the root layer: the background and the text. The destructor removes them
    // from the root.
    std::vector<layer::Layer*> mLayers;
    std::vector<NamedButton*> mButtons;
    // Kept apart from mLayers because these hang below the buttons' rectangles, not below the
    // root.
    std::vector<layer::ImageLayer*> mPictures;
};

class FrameworkTestGame : public framework::GameApplication {
public:
    FrameworkTestGame() {
        mCompanyName = u"ZmTest";
        mProductName = u"FrameworkApp";
        mDesignWidth = 1024;
        mDesignHeight = 768;
    }

    ZMResultEnum PreInit() override {
        mCaption = u"Zm Framework Test";
        const char* full = std::getenv("ZM_FULLSCREEN");
        // Only the exact value "1" gives full screen; an unset variable, "0" or "true" all leave
        // the game windowed.
        mWindowed = !(full && std::string(full) == "1");
        mGameWidth = 1024;
        AddScreenModeListener(this,
                              [](bool windowed) { Say("listener windowed=" + std::to_string(windowed)); });
        return RESULT_OK;
    }
    ZMResultEnum CreateFirstScreen() override {
        ZMResultEnum result = SetScreen(new LayoutBoard());
        // Printed only when SetScreen accepted the board, so a missing layout or font gives no
        // "ready" line.
        if (result == RESULT_OK) Say("ready");
        return result;
    }
    ZMResultEnum Update(float) override { return RESULT_OK; }
    ZMResultEnum RunFrame(float dt) override {
        ZMResultEnum result = GameApplication::RunFrame(dt);
        // Only successful frames count. From 5 the counter falls to 0 on the fifth one, which
        // prints "drawn"; after that the first test on the counter keeps it at 0 and the line is
        // not repeated.
        if (result == RESULT_OK && mFramesToReport > 0 && --mFramesToReport == 0) Say("drawn");
        return result;
    }
    ZMResultEnum SwitchScreenMode() override {
        ZMResultEnum result = GameApplication::SwitchScreenMode();
        // Reported after the base class has done the switch, so the window's values are the new
        // ones. The line is printed for a failed switch too, with the result at its end.
        Say("mode windowed=" + std::to_string(GetWindow()->IsWindowed()) +
            " size=" + std::to_string(GetWindow()->GetWidth()) + "x" +
            std::to_string(GetWindow()->GetHeight()) + " result=" + std::to_string(result));
        // Restarts the count, so another "drawn" follows after five more successful frames.
        mFramesToReport = kFramesBeforeReport;
        return result;
    }

private:
    static constexpr int kFramesBeforeReport = 5;
    // Starts at the full count, so the first "drawn" needs no mode switch before it.
    int mFramesToReport = kFramesBeforeReport;
};

}  // namespace

ZM_APPLICATION_MAIN(FrameworkTestGame)
