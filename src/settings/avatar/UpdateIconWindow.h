#pragma once

#include "settings/avatar/UpdateIconController.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// The avatar editor's window: the window manager's frame with its close
// button only, fixed at the editor's size, deleted when closed.
class UpdateIconWindow : public QWidget
{
    Q_OBJECT
public:
    UpdateIconWindow();

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Owns the editor's window and is owned by it: the window, its controller
// and the editor go together when the window closes, whoever opened them.
class UpdateIconWindowContrl : public QObject
{
    Q_OBJECT
public:
    UpdateIconWindowContrl();

    QPointer<UpdateIconController> relateContentVC;

    // The window, made on first use.
    UpdateIconWindow *window();
    // Puts relateContentVC into the window.
    void showRelatedContent();
    // Closes every other editor window, then shows this one in front.
    void showEditorWindow();

private:
    void windowWillClose();

    QPointer<UpdateIconWindow> m_window;
};
