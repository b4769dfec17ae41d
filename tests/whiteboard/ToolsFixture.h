/*
 * Drives one canvas with synthetic mouse and key events and reads back what it sent, queued and
 * stored. SetUp brings the shared Global into a known drawing state and shows the page; the input
 * helpers then send events to that view, and the readers filter the recording sink or the local
 * notes. Global and the garget manager are singletons that outlive a test, so TearDown resets them
 * before the base class takes its own state down.
 */
#pragma once

#include "BoardFixture.h"
#include "app/shell/Global.h"
#include "classroom/model/RoomUIGargetManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The teacher's pointer and keys on a canvas, on a recording socket with the
// queue stopped (the tests read it): a document page 1000 points wide, 10
// points per percent.
class ToolsFixture : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        Global::shared().permission = true;
        Global::shared().chooseColor = QStringLiteral("#FFFF1900");
        Global::shared().fillColor = QStringLiteral("#00000000");
        Global::shared().weight = 1;
        vc->queue().stop(); // the tests read the queue themselves
        vc->queue().userIdSource = [] { return std::optional<QString>(QStringLiteral("t1")); };
        // Both axes use the scale of the width: y = 200 becomes 20 although the page is only 600
        // high.
        view = &show(QStringLiteral("1@doc"), 1000, 600);
    }
    void TearDown() override
    {
        Global &global = Global::shared();
        global.permission = true;
        // Deleting a null pointer does nothing, so tests that open no text field need no check.
        delete global.textField.data();
        global.pasteLayerArr.clear();
        global.currentPasteImgData.reset();
        RoomUIGargetManager::shared().clearAll();
        BoardFixture::TearDown();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt's convention: a move names no button but reports left as held, and a release names
        // left but reports none held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, at, button, buttons, mods);
        // sendEvent returns after the handlers have run, so the event can live on the stack and
        // results can be checked at once.
        QCoreApplication::sendEvent(view, &e);
    }
    // Press at from, drag through the points, release at the last.
    void gesture(DrawType tool, QPointF from, std::vector<QPointF> through,
        Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The tool stays set after the gesture; later bare mouse calls use it too.
        view->typeTemp = tool;
        mouse(QEvent::MouseButtonPress, from, mods);
        for (QPointF p : through)
            mouse(QEvent::MouseMove, p, mods);
        mouse(QEvent::MouseButtonRelease, through.empty() ? from : through.back(), mods);
    }
    void click(DrawType tool, QPointF at) { gesture(tool, at, {}); }
    void key(int k, Qt::KeyboardModifiers mods)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(view, &e);
    }

    // Passing false leaves out the 30000 pointer messages, so a test can compare just the others.
    std::vector<int> sentTypes(bool samples = true) const
    {
        std::vector<int> t;
        for (int type : sink.types()) {
            if (samples || type != 30000)
                t.push_back(type);
        }
        return t;
    }
    // The caller must pair M with the type number; the results keep the order of sending.
    template<typename M> std::vector<M> sentOf(int type) const
    {
        std::vector<M> found;
        for (const auto &s : sink.sent) {
            if (s.type == type)
                found.push_back(s.as<M>());
        }
        return found;
    }
    template<typename M> std::vector<std::shared_ptr<M>> stored() const
    {
        return LocalNotesDB::shared().notes<M>(QStringLiteral("doc"), QStringLiteral("1@doc"));
    }
    // Gives "id:trail type" for the objects of a batch, such as "pic:5".
    static std::vector<std::string> lids(const ProtoMsg::CanvasMsgAmountDeleted &m)
    {
        std::vector<std::string> l;
        for (const auto &e : m.singlemsg())
            l.push_back(e.lid() + ":" + std::to_string(e.trailtype()));
        return l;
    }

    DrawingView *view = nullptr;
};
