/*
 * Lists the viewable X11 windows, frontmost first, with their bounds in points and a layer number.
 * Each call asks the server anew: it takes the window manager's stacking list, or the root's
 * children when there is none, and measures the outer frame around each window. The connection and
 * root are set at the start of windowList, and the private helpers rely on them. Requests are
 * synchronous, and a window that disappears meanwhile gives a null reply and is left out or falls
 * back to a default.
 */
#include "screenshot/SnipSources.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
// xcb replies are allocated with malloc and belong to the caller; a null reply is fine, as
// unique_ptr then skips the deleter.
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

class XcbWindowListSource final : public SnipWindowListSource
{
public:
    QList<SnipWindowInfo> windowList() override
    {
        auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        // The interface is null when Qt does not run on X11, for example on Wayland, and the list
        // is then empty.
        if (!x11 || !x11->connection())
            return {};
        m_c = x11->connection();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // Root coordinates are device pixels; Qt's global ones are points.
        const QScreen *primary = QGuiApplication::primaryScreen();
        // One ratio is used for all windows: at ratio 2, a window at pixel 3000 is reported at
        // point 1500.
        const qreal scale = primary ? primary->devicePixelRatio() : 1.0;

        QList<xcb_window_t> stack = clientStack();
        if (stack.isEmpty())
            stack = mappedRootChildren();
        QList<SnipWindowInfo> windows;
        // Both lists run from the bottom up: walk them backwards for the
        // frontmost window first.
        for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
            const xcb_window_t window = *it;
            // Drops unmapped windows, such as minimized ones, and those with an unmapped ancestor.
            // The fallback list relies on this, since it holds all children of the root.
            if (!isViewable(window))
                continue;
            const auto frame = geometryOf(topLevelOf(window));
            if (!frame)
                continue;
            SnipWindowInfo info;
            info.windowNumber = window;
            info.bounds = QRectF(frame->x() / scale, frame->y() / scale, frame->width() / scale,
                frame->height() / scale);
            // The layer is read from the client window, not from its frame, because the client
            // carries the type property.
            info.layer = layerOf(window);
            windows.append(info);
        }
        return windows;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto it = m_atoms.constFind(name);
        if (it != m_atoms.constEnd())
            return *it;
        // The argument 1 asks only for atoms that already exist, so an unknown name gives
        // XCB_ATOM_NONE. That answer is cached as well and stays for the life of this object.
        auto r = reply(xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 1, uint16_t(qstrlen(name)), name), nullptr));
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        m_atoms.insert(name, a);
        return a;
    }

    // Reads a list of 32-bit values. Window and atom ids are both of that size, so it serves the
    // stacking list and the window types alike. A missing property or another type gives an empty
    // list.
    QList<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        QList<xcb_window_t> values;
        if (property == XCB_ATOM_NONE)
            return values;
        // The limit counts 32-bit units, so at most 16384 entries are read and a longer list is
        // cut.
        auto r = reply(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, property, type, 0, 16384), nullptr));
        if (!r || r->format != 32 || r->type != type)
            return values;
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(r.get()));
        const int count = xcb_get_property_value_length(r.get()) / 4;
        for (int i = 0; i < count; ++i)
            values.append(data[i]);
        return values;
    }

    QList<xcb_window_t> clientStack()
    {
        return windowProperty(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    }

    QList<xcb_window_t> mappedRootChildren()
    {
        QList<xcb_window_t> children;
        auto r = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
        if (!r)
            return children;
        const xcb_window_t *list = xcb_query_tree_children(r.get());
        for (int i = 0; i < xcb_query_tree_children_length(r.get()); ++i)
            children.append(list[i]);
        return children;
    }

    bool isViewable(xcb_window_t window)
    {
        auto r = reply(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window manager's frame around a client: its ancestor just below the root.
    xcb_window_t topLevelOf(xcb_window_t window)
    {
        // The depth limit bounds the round trips to the server; at the limit, or on a failed
        // query, the window reached so far is used.
        for (int depth = 0; depth < 16; ++depth) {
            auto r = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
            if (!r || r->parent == m_root || r->parent == XCB_WINDOW_NONE)
                return window;
            window = r->parent;
        }
        return window;
    }

    std::optional<QRect> geometryOf(xcb_window_t window)
    {
        auto g = reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
        if (!g)
            return std::nullopt;
        // xcb_get_geometry gives a position relative to the parent and a size without the border,
        // so the inner corner is translated to root coordinates and the border added. An inner
        // corner at 105 with border 5 and width 200 gives x 100 and width 210.
        auto t = reply(xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
        const int x = t ? t->dst_x - g->border_width : g->x;
        const int y = t ? t->dst_y - g->border_width : g->y;
        return QRect(x, y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    }

    // Returns -1 for the desktop, which hoverRect skips, 1 for docks, menus and other raised
    // types, and 0 for the rest, including windows without a type.
    int layerOf(xcb_window_t window)
    {
        const QList<xcb_window_t> types
            = windowProperty(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        if (types.isEmpty())
            return 0;
        // The property lists types in order of preference, and only the first is looked at.
        const xcb_atom_t type = types.first();
        if (type == atom("_NET_WM_WINDOW_TYPE_DESKTOP"))
            return -1;
        for (const char *raised :
            {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_TOOLTIP"}) {
            if (type == atom(raised))
                return 1;
        }
        return 0;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
} // namespace

std::unique_ptr<SnipWindowListSource> makeXcbWindowListSource()
{
    return std::make_unique<XcbWindowListSource>();
}
