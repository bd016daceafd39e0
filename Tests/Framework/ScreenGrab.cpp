/*
 * Copies the root window of an X display into a ScreenPixels, pixel by pixel. Both returns after a
 * successful open close the display, and out is written only once the image is in hand, so a
 * failed grab leaves it unchanged.
 */
#include "Tests/Framework/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool GrabScreen(const std::string& display, ScreenPixels* out) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    Window root = DefaultRootWindow(d);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, root, &attributes);
    XImage* image = XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(d);
        return false;
    }
    out->width = attributes.width;
    out->height = attributes.height;
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height);
    // The mask keeps the low 24 bits, dropping any padding above the colour.
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->rgb[static_cast<std::size_t>(y) * out->width + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    XCloseDisplay(d);
    return true;
}
