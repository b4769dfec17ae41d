#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWebEnginePage;
class QWebChannel;

// The script handlers of a web page, as the pages of the service expect
// them: a page posts with window.webkit.messageHandlers.<name>.postMessage(x)
// and the handler registered here under <name> receives x (as JSON turns
// it into a QVariant) on the main thread, in order. The messages a page posts
// before the channel to us is up are kept and delivered when it is.
//
// Main thread.
class WebScriptBridge : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant &body)>;

    // Installs the page's side; the bridge lives as long as the page or its
    // parent, whichever goes first.
    explicit WebScriptBridge(QWebEnginePage *page, QObject *parent = nullptr);

    void addScriptMessageHandler(const QString &name, Handler handler);
    void removeScriptMessageHandler(const QString &name);

    // Messages count only while the page shows a document of this address's
    // origin (scheme, host and port); the others are dropped. Unset: any.
    void setTrustedOrigin(const QUrl &address);
    bool isTrusted() const;

    // Called by the page's script.
    Q_INVOKABLE void post(const QString &name, const QString &json);

private:
    QHash<QString, Handler> m_handlers;
    QWebChannel *m_channel = nullptr;
    QPointer<QWebEnginePage> m_page;
    QUrl m_trustedOrigin;
};
