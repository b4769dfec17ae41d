#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

class WKWindowVC;

// What a web window shows. The window tears its content down when it closes,
// so a page stops its scripts and a player stops playing even when another
// web window closed it.
class WebWindowContent
{
public:
    virtual ~WebWindowContent() = default;
    virtual void webWindowWillClose() { }
};

// The floating window of previews, lesson videos and study reports: on top
// of the program's other windows, at least 800 × 400, at most the screen.
// Its size is remembered between openings.
//
// Main thread.
class WKWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WKWindow(const QRect &contentRect);

    static QSize minimumWindowSize() { return {800, 400}; }

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The controller of one web window: made by an opener, given its content,
// then shown alone. It owns its window and content; closing the window tears
// the content down and deletes the controller, so an opener keeps at most a
// QPointer to it. A controller whose window was never shown is the opener's
// to delete.
//
// Main thread.
class WKWindowVC : public QObject
{
    Q_OBJECT
public:
    WKWindowVC();
    ~WKWindowVC() override;

    // Set by the opener before attachRelateContent; the window takes it.
    QPointer<QWidget> relateContentVC;

    // Made on first use.
    WKWindow *window();
    void attachRelateContent();
    // Closes every other web window, then brings its own to the front.
    void showAlone();
    void showWindow();
    void center();

    // Every web window, shown or not yet, in the order they were made.
    static QList<WKWindow *> webWindows();

private:
    void windowWillClose();
    void closeOthers();

    QPointer<WKWindow> m_window;
    bool m_closing = false;
};
