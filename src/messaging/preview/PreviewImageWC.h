#pragma once

#include "messaging/chatlist/CountableImageElem.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class PreviewImageVC;

// The preview's window: any size from 600 x 400 to 1000 x 680, its frame
// kept under "preImageWindow" between runs. Only one is open at a time.
//
// Main thread.
class PreviewImageWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewImageWindow(const QRect &contentRect);
    ~PreviewImageWindow() override;
    static QList<PreviewImageWindow *> openWindows();
    static void closeAll();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Makes the preview window and shows a content in it, closing every other
// preview window first.
class PreviewImageWC : public QObject
{
    Q_OBJECT
public:
    PreviewImageWC();
    ~PreviewImageWC() override;

    PreviewImageVC *relateContentVC = nullptr;
    PreviewImageWindow *window() const { return m_window; }
    // Puts relateContentVC into the window, closes the other previews and
    // brings this one to the front, centred.
    void showWindow();
    // A chat's picture large, with the chat's pictures around it; the
    // window keeps its controller.
    static void showPicture(
        const std::optional<QList<IndexTimImageElem>> &pictures, const IndexTimImageElem &item);
    // The window's first frame: the screen's free area inset by 50 left and
    // right and 120 top and bottom (600 x 400 without a screen).
    static QRect initialContentRect();

private:
    QPointer<PreviewImageWindow> m_window;
};
