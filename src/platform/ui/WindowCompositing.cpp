#include "platform/ui/WindowCompositing.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define INKWARDEN_HAVE_XCB_HEADERS 1
#endif

#include <cstdlib>

namespace ui {

namespace {

#ifdef INKWARDEN_HAVE_XCB_HEADERS
// Asks the X server whether a compositing manager owns the selection of the default screen. The xcb
// functions come from the library the platform plugin has loaded already, so nothing links to X11.
bool x11CompositorRunning()
{
    // There is no connection to ask without an application object or when Qt runs on another
    // platform.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    QLibrary library(QStringLiteral("xcb"), 1);
    using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using InternAtomReply =
        xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t, xcb_generic_error_t **);
    using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t *, xcb_atom_t);
    using GetOwnerReply =
        xcb_get_selection_owner_reply_t *(*)(xcb_connection_t *, xcb_get_selection_owner_cookie_t,
                                             xcb_generic_error_t **);
    const auto internAtom = reinterpret_cast<InternAtom>(library.resolve("xcb_intern_atom"));
    const auto internAtomReply = reinterpret_cast<InternAtomReply>(library.resolve("xcb_intern_atom_reply"));
    const auto getOwner = reinterpret_cast<GetOwner>(library.resolve("xcb_get_selection_owner"));
    const auto getOwnerReply =
        reinterpret_cast<GetOwnerReply>(library.resolve("xcb_get_selection_owner_reply"));
    // The four functions are used together, so one missing symbol rules out the query.
    if (!internAtom || !internAtomReply || !getOwner || !getOwnerReply)
        return false;

    // The X screen is the number after the dot of the display name (":0.1"), 0 when there is none.
    const QByteArray display = qgetenv("DISPLAY");
    // A dot counts only after the last colon, since host names contain dots too: ":0.1" gives
    // screen 1, while "a.b:0" gives 0.
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.lastIndexOf('.');
    const int screenNumber = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    // The 1 asks for the atom only if it already exists. A name that was never interned comes back
    // as XCB_ATOM_NONE, which means that no manager has claimed it.
    xcb_intern_atom_reply_t *atom = internAtomReply(
        connection, internAtom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    // xcb allocates replies with malloc and leaves them to the caller, so the atom is copied out
    // before the reply is freed.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        getOwnerReply(connection, getOwner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#else
bool x11CompositorRunning()
{
    return false;
}
#endif

}  // namespace

bool translucentWindowsAvailable()
{
    // Values other than "1" and "0", including an unset variable, fall through to detection.
    const QByteArray forced = qgetenv("INKWARDEN_COMPOSITING");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    const QString platform = QGuiApplication::platformName();
    // A prefix test, because Qt has several Wayland plugin names, such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform == QLatin1String("xcb"))
        return x11CompositorRunning();
    return false;
}

}  // namespace ui
