#pragma once

#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QBuffer;
class QPdfDocument;
class QPdfPageRenderer;

// The pages behind one document window's addresses: each address is
// downloaded and opened once (a PDF by its "%PDF-" signature, otherwise an
// image), and PDF pages are rendered on a worker thread. A render that is no
// longer wanted when it arrives is dropped.
//
// Main thread.
class DocumentPageSource : public QObject
{
    Q_OBJECT
public:
    explicit DocumentPageSource(QObject *parent = nullptr);
    ~DocumentPageSource() override;

    // What an address holds, once it is open.
    struct Opened
    {
        bool ok = false;
        QString error;
        bool isPdf = false;
        int pageCount = 0; // 1 for an image
        QImage image; // an image document
    };
    using OpenedHandler = std::function<void(const Opened &)>;
    using RenderedHandler = std::function<void(const QImage &)>;

    // Calls done once on the main thread; at once when the address is open.
    void open(const QUrl &url, OpenedHandler done);
    // The size of a page in points (an image's in pixels); empty when
    // unknown.
    QSizeF pageSize(const QUrl &url, int page) const;
    // Renders a PDF page at pixelSize; done is called unless another render
    // was asked for since (or cancel was called).
    void render(const QUrl &url, int page, const QSize &pixelSize, RenderedHandler done);
    void cancel();
    // Downloads made so far (each address once).
    int downloads() const { return m_downloads; }
    // Releases every open document.
    void clear();

private:
    struct Document
    {
        Opened opened;
        std::unique_ptr<QBuffer> bytes;
        QPointer<QPdfDocument> pdf;
        QPointer<QPdfPageRenderer> renderer;
    };
    void finished(const QString &key, class QNetworkReply *reply);

    QNetworkAccessManager m_network;
    QHash<QString, std::shared_ptr<Document>> m_documents;
    QHash<QString, QList<OpenedHandler>> m_waiting;
    // The render request still wanted, with its renderer: every renderer
    // numbers its requests from 1.
    std::optional<std::pair<const QPdfPageRenderer *, quint64>> m_wanted;
    RenderedHandler m_renderDone;
    int m_downloads = 0;
};
