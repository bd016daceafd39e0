/*
 * Reads the root window's pixels and sends close requests through Xlib. Each of the two display
 * calls opens its own connection and closes it before returning, so no X state outlives a call.
 * Failure to connect or to read the image gives false and a message on stderr.
 */
#include "Tests/Support/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>

#include "Tests/Support/Png.h"
#include "Tests/Support/TempFolder.h"

namespace testsupport {

bool ScreenPixels::SavePng(const std::filesystem::path& path) const {
    std::vector<std::uint32_t> argb(rgb.size());
    // The grabbed pixels carry no alpha, so it is set to full: 0x2060A0 becomes 0xFF2060A0.
    for (std::size_t i = 0; i < rgb.size(); ++i) argb[i] = 0xFF000000u | rgb[i];
    return WriteFile(path,
                     EncodePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), argb));
}

namespace {

// A server under load may refuse a connection for a moment.
Display* Open(const std::string& display) {
    // Up to 50 tries with 20 ms after each, so an unreachable display costs about one second
    // before null is returned.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* d = XOpenDisplay(display.c_str())) return d;
        usleep(20000);
    }
    std::fprintf(stderr, "cannot open the X display %s\n", display.c_str());
    return nullptr;
}

}  // namespace

bool GrabScreen(const std::string& display, ScreenPixels* out) {
    Display* d = Open(display);
    if (d == nullptr) return false;
    Window root = DefaultRootWindow(d);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, root, &attributes);
    XImage* image = XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "cannot read the screen of %s\n", display.c_str());
        XCloseDisplay(d);
        return false;
    }
    out->width = attributes.width;
    out->height = attributes.height;
    // The size is widened before multiplying, so the product is not computed in int.
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->rgb[static_cast<std::size_t>(y) * out->width + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    XCloseDisplay(d);
    return true;
}

bool SendDesktopClose(const std::string& display, unsigned long window) {
    Display* d = Open(display);
    if (d == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. A non-zero
    // status means the event was sent, not that the window has closed.
    Status sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

}  // namespace testsupport
