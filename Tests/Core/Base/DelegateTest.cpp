/*
 * Checks that calls made through the abstract delegate types reach the right object or free
 * function, with arguments and results unchanged. Each test builds a concrete member or static
 * delegate, mostly invokes it through a base reference, and then looks at what the target
 * recorded. The member tests use a class whose handler sits in its second base, so the object
 * pointer has to be adjusted on the way.
 */
#include <string>

#include <gtest/gtest.h>

#include "Core/Base/MemberDelegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/StaticDelegate.h"

namespace base {
namespace {

// Comes first in Screen and thereby pushes the Handler part away from the start of the object.
struct Padding {
    virtual ~Padding() = default;
    int filler[7] = {};
};

// The handler is declared by the second base, which does not sit at the
// derived object's address.
struct Handler {
    virtual ~Handler() = default;
    ZMResultEnum OnDraw(int* graphics, const char* layer) {
        seenThis = this;
        seenGraphics = graphics;
        seenLayer = layer;
        return result;
    }
    void OnSelect(int index) { selected = index; }
    void OnNotify() { ++notified; }

    const Handler* seenThis = nullptr;
    int* seenGraphics = nullptr;
    const char* seenLayer = nullptr;
    ZMResultEnum result = RESULT_OK;
    int selected = -1;
    int notified = 0;
};

struct Screen : Padding, Handler {};

TEST(Delegate, MemberDelegateAdjustsTheObjectForTheDeclaringBase) {
    Screen screen;
    // Differs from the default RESULT_OK, so the value coming back must be the handler's own.
    screen.result = RESULT_FAIL;
    // Precondition for the test: if both addresses were equal, a delegate that skipped the
    // adjustment would pass as well.
    ASSERT_NE(static_cast<void*>(&screen), static_cast<void*>(static_cast<Handler*>(&screen)));

    MemberDelegate2<Screen, int*, const char*, ZMResultEnum> draw(&screen, &Screen::OnDraw);
    Delegate2<int*, const char*, ZMResultEnum>& hook = draw;
    int graphics = 0;
    EXPECT_EQ(hook.Invoke(&graphics, "layer"), RESULT_FAIL);
    // The handler has to see the Handler part as its this pointer, while GetTarget below reports
    // the Screen object it was built with.
    EXPECT_EQ(screen.seenThis, static_cast<Handler*>(&screen));
    EXPECT_EQ(screen.seenGraphics, &graphics);
    EXPECT_STREQ(screen.seenLayer, "layer");
    EXPECT_EQ(hook.GetTarget(), &screen);
    EXPECT_NE(hook.GetMethod(), nullptr);
}

TEST(Delegate, OneAndZeroArgumentMemberDelegates) {
    Screen screen;
    MemberDelegate1<Screen, int, void> select(&screen, &Screen::OnSelect);
    MemberDelegate0<Screen, void> notify(&screen, &Screen::OnNotify);
    Delegate1<int, void>& onSelect = select;
    Delegate0<void>& onNotify = notify;
    onSelect.Invoke(3);
    onNotify.Invoke();
    onNotify.Invoke();
    EXPECT_EQ(screen.selected, 3);
    EXPECT_EQ(screen.notified, 2);
    EXPECT_EQ(onSelect.GetTarget(), &screen);
}

struct Event {
    int x;
};

// Never reset; only the static delegate test calls HitHandler, and it expects exactly 2.
int g_calls = 0;

ZMResultEnum HitHandler(std::string& param, const Event& event) {
    ++g_calls;
    param += std::to_string(event.x);
    return event.x > 0 ? RESULT_FAIL : RESULT_OK;
}

TEST(Delegate, StaticDelegatePassesArgumentsAndResultThrough) {
    StaticDelegate2<std::string&, const Event&, ZMResultEnum> handler(&HitHandler);
    Delegate2<std::string&, const Event&, ZMResultEnum>& base = handler;
    std::string param = "p";
    EXPECT_EQ(base.Invoke(param, Event{7}), RESULT_FAIL);
    EXPECT_EQ(base.Invoke(param, Event{0}), RESULT_OK);
    // The string goes through by reference, so both calls extend the caller's own copy: "p", then
    // "p7", then "p70".
    EXPECT_EQ(param, "p70");
    EXPECT_EQ(g_calls, 2);
    // A free function has no member pointer to report, so GetMethod is null and GetTarget gives
    // the function's address.
    EXPECT_EQ(base.GetMethod(), nullptr);
    EXPECT_EQ(base.GetTarget(), reinterpret_cast<void*>(&HitHandler));
}

TEST(Delegate, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    // Records its destruction through the pointer; deleting it as a Delegate0 raises the count
    // only if the base destructor is virtual.
    struct Counted : Delegate0<void> {
        explicit Counted(int* destroyed) : destroyed_(destroyed) {}
        ~Counted() override { ++*destroyed_; }
        void* GetTarget() const override { return nullptr; }
        const void* GetMethod() const override { return nullptr; }
        void Invoke() override {}
        int* destroyed_;
    };
    int destroyed = 0;
    Delegate0<void>* delegate = new Counted(&destroyed);
    delete delegate;
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace base
