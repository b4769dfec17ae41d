/*
 * Downloads documents by address, keeps the opened ones under their encoded URL, and answers page
 * sizes and renders from that store. An address must have been opened with success before pageSize
 * or render can find it. Callers that ask for an address while it is downloading share one
 * request, and finished answers them together. One render slot, m_wanted with m_renderDone, serves
 * all documents, so a new render takes the place of the one before.
 */
#include "courseware/DocumentPageSource.h"

#include "app/helpers/WebImageLoader.h"
#include "core/Log.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QPdfDocument>
#include <QPdfPageRenderer>

DocumentPageSource::DocumentPageSource(QObject *parent)
    : QObject(parent)
{
}

DocumentPageSource::~DocumentPageSource()
{
    clear();
}

void DocumentPageSource::clear()
{
    // Comes first, so that m_wanted does not keep pointing at a renderer deleted below.
    cancel();
    for (const auto &d : std::as_const(m_documents)) {
        // Qt's renderer stops its render thread when destroyed but never
        // frees it; back on one thread, it frees the thread itself.
        if (d->renderer)
            d->renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
        // The renderer goes before the PDF it draws, and the buffer the PDF reads from lasts until
        // the Document itself goes.
        delete d->renderer.data();
        delete d->pdf.data();
    }
    m_documents.clear();
}

void DocumentPageSource::cancel()
{
    // The renderer still finishes its page, but with m_wanted empty the pageRendered handler drops
    // the result.
    m_wanted.reset();
    m_renderDone = nullptr;
}

void DocumentPageSource::open(const QUrl &url, OpenedHandler done)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const auto d = m_documents.value(key)) {
        done(d->opened);
        return;
    }
    // Asked before the append, which creates the entry: the first caller starts the download and
    // later ones only queue.
    const bool first = !m_waiting.contains(key);
    m_waiting[key].append(std::move(done));
    if (!first)
        return;
    ++m_downloads;
    QNetworkRequest request(url);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = m_network.get(request);
    // The same cap as every picture the program downloads.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > WebImageLoader::kMaxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void DocumentPageSource::finished(const QString &key, QNetworkReply *reply)
{
    reply->deleteLater();
    auto d = std::make_shared<Document>();
    const QByteArray data
        = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError) {
        d->opened.error = reply->errorString();
    } else if (data.size() > WebImageLoader::kMaxImageBytes) {
        d->opened.error = QStringLiteral("document too large");
    } else if (data.startsWith("%PDF-")) {
        d->bytes = std::make_unique<QBuffer>();
        d->bytes->setData(data);
        d->bytes->open(QIODevice::ReadOnly);
        d->pdf = new QPdfDocument(this);
        d->pdf->load(d->bytes.get());
        // Read straight after load, which relies on the buffer already holding the whole file; a
        // PDF without pages counts as unreadable.
        if (d->pdf->status() == QPdfDocument::Status::Ready && d->pdf->pageCount() > 0) {
            d->opened.ok = true;
            d->opened.isPdf = true;
            d->opened.pageCount = d->pdf->pageCount();
            d->renderer = new QPdfPageRenderer(this);
            d->renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
            d->renderer->setDocument(d->pdf);
            connect(d->renderer, &QPdfPageRenderer::pageRendered, this,
                [this, from = static_cast<const QPdfPageRenderer *>(d->renderer.data())](
                    int, QSize, const QImage &image, QPdfDocumentRenderOptions, quint64 id) {
                    // Ids repeat between renderers, so both halves must match; id 3 arriving while
                    // 4 is wanted is dropped.
                    if (m_wanted != std::pair(from, id) || !m_renderDone)
                        return;
                    // The slot is emptied before the call, so done may ask for the next render at
                    // once without losing it.
                    auto done = std::move(m_renderDone);
                    cancel();
                    done(image);
                });
        } else {
            d->opened.error = QStringLiteral("unreadable PDF");
        }
    } else {
        d->opened.image = QImage::fromData(data);
        if (d->opened.image.isNull()) {
            d->opened.error = QStringLiteral("not an image");
        } else {
            d->opened.ok = true;
            d->opened.pageCount = 1;
        }
    }
    // A failed address may be asked for again later.
    if (d->opened.ok)
        m_documents.insert(key, d);
    // The queue is emptied before the handlers run, so one that reopens a failed address starts a
    // new download.
    const QList<OpenedHandler> waiting = m_waiting.take(key);
    for (const OpenedHandler &done : waiting)
        done(d->opened);
}

QSizeF DocumentPageSource::pageSize(const QUrl &url, int page) const
{
    const auto d = m_documents.value(url.toString(QUrl::FullyEncoded));
    if (!d)
        return {};
    if (!d->opened.isPdf)
        return d->opened.image.size();
    if (!d->pdf || page < 0 || page >= d->opened.pageCount)
        return {};
    return d->pdf->pagePointSize(page);
}

void DocumentPageSource::render(
    const QUrl &url, int page, const QSize &pixelSize, RenderedHandler done)
{
    // The earlier render is given up even when the checks below return, as they do for an image,
    // and then done is not called.
    cancel();
    const auto d = m_documents.value(url.toString(QUrl::FullyEncoded));
    if (!d || !d->renderer || page < 0 || page >= d->opened.pageCount || pixelSize.isEmpty())
        return;
    m_renderDone = std::move(done);
    m_wanted = std::pair<const QPdfPageRenderer *, quint64>(
        d->renderer, d->renderer->requestPage(page, pixelSize));
}
