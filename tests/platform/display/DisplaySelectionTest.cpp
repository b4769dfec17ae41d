#include "platform/display/DisplayCompositor.h"
#include "platform/display/DisplayWindowManager.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

// A bare X server composites nothing and manages no window; once a window
// owns the manager's selection of the screen (what every compositor and
// window manager does), it does.
TEST(DisplaySelection, EachManagerFollowsItsSelection)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    struct Case
    {
        const char *selection;
        bool (*running)();
    } cases[] = {
        {"_NET_WM_CM_S", &DisplayCompositor::isRunning},
        {"WM_S", &DisplayWindowManager::isRunning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_FALSE(c.running());

        // A second connection plays the manager.
        int screen = 0;
        xcb_connection_t *manager = xcb_connect(nullptr, &screen);
        ASSERT_EQ(xcb_connection_has_error(manager), 0);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(manager));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&roots);
        const xcb_window_t owner = xcb_generate_id(manager);
        xcb_create_window(manager, XCB_COPY_FROM_PARENT, owner, roots.data->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = c.selection + QByteArray::number(screen);
        xcb_set_selection_owner(manager, owner, atom(manager, name.constData()), XCB_CURRENT_TIME);
        xcb_get_input_focus_reply_t *sync
            = xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr);
        std::free(sync);
        EXPECT_TRUE(c.running());

        // The manager gone, its selection goes with it.
        xcb_disconnect(manager);
        EXPECT_TRUE(waitUntil([&] { return !c.running(); }));
    }
}
