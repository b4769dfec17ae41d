#pragma once

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

class WebScriptBridge;

// The slide player's page under a PPT canvas. It loads web addresses only
// (http, https), stops a load that takes longer than a minute, and its
// script messages act only while it shows a page of the origin it was last
// asked to load. The wheel is handed to what lies behind the view instead
// of scrolling the slide, and the pointer keeps the drawing tool's cursor.
//
// Main thread.
class PptWebView : public QWebEngineView
{
    Q_OBJECT
public:
    static constexpr int kLoadTimeoutMs = 60'000;

    explicit PptWebView(QWidget *parent = nullptr);

    WebScriptBridge *bridge() const { return m_bridge; }

    // False, and nothing loaded, for an address that is not a web address.
    bool loadAddress(const QUrl &url);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *child);
    void passWheelOn(QWheelEvent *event);
    void keepDrawingCursor(QWidget *widget);

    WebScriptBridge *m_bridge = nullptr;
    QTimer m_loadTimeout;
};
