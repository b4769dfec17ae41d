/*
 * Finds out whether an X client has claimed a per-screen manager selection, by asking the X server
 * over Qt's own connection. For each screen it looks up the selection's atom, then its owner, and
 * stops at the first owner found.
 */
#include "platform/display/DisplaySelection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb hands out replies allocated with malloc, so they are released with free. A failed request
// gives a null reply, for which no deleter runs.
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

// Borrowed from Qt and not to be closed here; null when the application does not run on X11.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool DisplaySelection::managed(const QByteArray &prefix)
{
    if (!qGuiApp)
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const int screens = xcb_setup_roots_length(xcb_get_setup(c));
    for (int screen = 0; screen < screens; ++screen) {
        // With prefix "WM_S", screen 0 is asked about as "WM_S0" and screen 1 as "WM_S1".
        const QByteArray name = prefix + QByteArray::number(screen);
        const auto atom = reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
        // Only-if-exists: no atom, nobody ever claimed it.
        if (!atom || atom->atom == XCB_ATOM_NONE)
            continue;
        const auto owner = reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE)
            return true;
    }
    return false;
}
