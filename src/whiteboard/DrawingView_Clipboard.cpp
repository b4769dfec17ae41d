// Copy and paste on a canvas: the selection into the process's paste
// buffer as detached copies, and back as new objects on any canvas; a PNG
// on the system clipboard as a new picture, uploaded and then announced.
#include "whiteboard/DrawingView.h"

#include "api/HttpHandler.h"
#include "app/helpers/PictureDecoder.h"
#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "whiteboard/model/CanvasMessageSink.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QScrollArea>

using namespace ProtoMsg;

namespace {
constexpr int kMaxCopiedLayers = 200;
constexpr int kMaxCopiedTexts = 50;
constexpr int kMaxCopiedPictures = 10;

std::string s(const QString &text)
{
    return text.toStdString();
}

std::shared_ptr<CanvasItem> itemOf(const QVariant &v)
{
    return v.value<std::shared_ptr<CanvasItem>>();
}

// Copies that filled the paste buffer, on any canvas: a picture decoded
// after a copy asked later leaves the buffer to that copy.
quint64 bufferFills = 0;

ClipboardSource clipboardSource()
{
    return clipboardPicture(QGuiApplication::clipboard()->mimeData());
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

// On the decoding thread: the picture, at most as large as a board keeps
// one, and its PNG, or a null picture. What is uploaded is the clipboard's
// own PNG when it is the picture shown and light enough for every loader,
// else the picture as the board's other pictures go up (a JPEG when a PNG
// would be too heavy).
DecodedPaste decodePaste(const ClipboardSource &source)
{
    const int side = DrawingView::kMaxPictureSide;
    DecodedPaste out;
    if (!source.png.isEmpty()) {
        out.png = source.png;
        out.image = PictureDecoder::readBytes(source.png, side);
        if (out.image.isNull())
            return out;
        QBuffer bytes(&out.png);
        bytes.open(QIODevice::ReadOnly);
        const bool scaled = QImageReader(&bytes).size() != out.image.size();
        if (!scaled && out.png.size() <= PictureDecoder::kMaxUploadBytes) {
            out.uploadPng = out.png;
        } else {
            PictureDecoder::Encoded upload = PictureDecoder::encodeForUpload(
                out.image, PictureDecoder::kMaxUploadBytes, scaled ? QByteArray() : out.png);
            out.uploadPng = std::move(upload.bytes);
            out.uploaded = std::move(upload.image);
        }
        if (out.uploadPng.isEmpty())
            out.image = QImage();
        return out;
    }
    out.image
        = source.other.isEmpty() ? source.image : PictureDecoder::readBytes(source.other, side);
    if (out.image.width() > side || out.image.height() > side)
        out.image = out.image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (out.image.isNull())
        return out;
    out.png = pngOf(out.image);
    if (out.png.size() <= PictureDecoder::kMaxUploadBytes) {
        out.uploadPng = out.png;
    } else {
        PictureDecoder::Encoded upload
            = PictureDecoder::encodeForUpload(out.image, PictureDecoder::kMaxUploadBytes, out.png);
        out.uploadPng = std::move(upload.bytes);
        out.uploaded = std::move(upload.image);
    }
    if (out.png.isEmpty() || out.uploadPng.isEmpty())
        out.image = QImage();
    return out;
}
} // namespace

DrawingView::PictureUploader DrawingView::defaultPictureUploader()
{
    return [](const QByteArray &png, QObject *context,
               std::function<void(std::optional<QString>)> done) {
        QPointer<QObject> alive = context;
        auto once = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
        HttpRequest::shared().uploadPasteImage(
            png,
            [alive, once](const QString &url) {
                if (alive && *once)
                    (*once)(url.isEmpty() ? std::nullopt : std::optional<QString>(url));
            },
            [alive, once](const QVariant &) {
                if (alive && *once)
                    (*once)(std::nullopt);
            });
    };
}

void DrawingView::copySelectedLayers()
{
    QGuiApplication::clipboard()->clear();
    const QList<std::shared_ptr<LocalImgView>> pictures = selectedPictures();
    if (areaLayerArr.size() > kMaxCopiedLayers || areaTextLayerArr.size() > kMaxCopiedTexts
        || pictures.size() > kMaxCopiedPictures) {
        if (QWidget *top = window())
            DJTipHUD::showStatus(QStringLiteral("待拷贝元素太多，已达上限"), top);
        return;
    }
    Global &global = Global::shared();
    ++bufferFills;
    global.pasteLayerArr.clear();
    global.copyOriginCid = cid;
    for (const auto &l : std::as_const(areaLayerArr)) {
        if (l->onCanvas())
            global.pasteLayerArr.append(
                QVariant::fromValue(std::shared_ptr<CanvasItem>(l->copy().release())));
    }
    for (const auto &t : std::as_const(areaTextLayerArr)) {
        if (t->onCanvas())
            global.pasteLayerArr.append(
                QVariant::fromValue(std::shared_ptr<CanvasItem>(t->copy().release())));
    }
    for (const auto &p : pictures) {
        if (p->onCanvas())
            global.pasteLayerArr.append(
                QVariant::fromValue(std::shared_ptr<CanvasItem>(p->copy().release())));
    }
}

void DrawingView::pasteLayers()
{
    m_pastes.push_back(WaitingPaste {clipboardSource(), showing(), bufferFills});
    nextPaste();
}

void DrawingView::nextPaste()
{
    // Pastes go in the order asked: one after a picture still decoding waits
    // for it, so the same picture pasted twice is placed and then copied.
    while (!m_pasteDecoding && !m_pastes.empty()) {
        WaitingPaste paste = std::move(m_pastes.front());
        m_pastes.pop_front();
        if (!stillShowing(paste.asked)) {
            droppedForTurnedPage(paste.asked);
            continue; // asked of a canvas cleared since
        }
        // A picture offered without a byte of it (a file of none) is no
        // picture, and no reason to paste what was copied before it.
        if (paste.source.empty() && paste.source.offered) {
            tellUnreadablePaste();
            continue;
        }
        if (paste.source.empty() || isLastPastedPicture(paste.source.png)) {
            pasteBuffer();
            continue;
        }
        m_pasteDecoding = true;
        const Showing asked = paste.asked;
        const quint64 fills = paste.bufferFills;
        PictureDecoder::run<DecodedPaste>(
            pictureReader, this, [source = std::move(paste.source)] { return decodePaste(source); },
            [this, asked, fills](DecodedPaste decoded) {
                m_pasteDecoding = false;
                clipboardDecoded(decoded, asked, fills);
                nextPaste();
            });
    }
}

void DrawingView::tellUnreadablePaste()
{
    // The clipboard held a picture, one that cannot be read.
    if (QWidget *top = window())
        DJTipHUD::showStatus(QStringLiteral("无法作为图片读取：粘贴的图片"), top, 2);
}

bool DrawingView::isLastPastedPicture(const QByteArray &png)
{
    const Global &global = Global::shared();
    return !png.isEmpty() && global.currentPasteImgData && *global.currentPasteImgData == png;
}

void DrawingView::clipboardDecoded(
    const DecodedPaste &decoded, const Showing &asked, quint64 bufferFillsThen)
{
    // Cleared meanwhile (another page, the room's history again): the
    // picture was for what showed then.
    if (!stillShowing(asked)) {
        droppedForTurnedPage(asked);
        return;
    }
    const QImage &image = decoded.image;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        tellUnreadablePaste();
        return;
    }
    if (isLastPastedPicture(decoded.png)) {
        pasteBuffer();
        return;
    }
    pasteClipboardPicture(decoded, bufferFills == bufferFillsThen);
}

void DrawingView::pasteClipboardPicture(const DecodedPaste &decoded, bool fillBuffer)
{
    const QImage &image = decoded.image;
    const QByteArray &png = decoded.png;
    consoleLog(QStringLiteral("黏贴不相同的照片"));
    const double k = scale();
    if (k <= 0)
        return;
    const double w = width() / 3.0;
    const double h = image.height() * w / image.width();
    double y = 50;
    // On a scrolling canvas: under the lowest picture, and not above what
    // shows.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QScrollArea *>(p)) {
            double bottom = 0;
            for (const auto &pic : localImgArr)
                bottom = std::max(bottom, pic->frame.bottom() * k);
            y = std::max(bottom, drawingOffset);
            break;
        }
    }
    auto picture = std::make_shared<LocalImgView>();
    picture->frame = QRectF(0, y / k, w / k, h / k);
    picture->image = image;
    picture->wHRatio = double(image.width()) / image.height();
    picture->zPosition = std::floor(CanvasRules::unixNow());
    picture->uploaded = decoded.uploaded;
    Global &global = Global::shared();
    announcePastedPicture(picture, decoded.uploadPng);
    if (fillBuffer) {
        global.copyOriginCid = cid;
        // The buffer holds its own copy: pasting it again never moves this one.
        global.pasteLayerArr
            = {QVariant::fromValue(std::shared_ptr<CanvasItem>(picture->copy().release()))};
    }
    localImgArr.append(picture->lid, picture);
    registerItem(picture, false);
    // Below the last one may be below what shows: the teacher sees it land.
    bringIntoView(*picture);
    global.currentPasteImgData = png;
}

void DrawingView::announcePastedPicture(
    const std::shared_ptr<LocalImgView> &picture, const QByteArray &png)
{
    if (png.isEmpty() || !picture)
        return;
    picture->lid = CanvasRules::makeLid(CanvasRules::unixNow());
    pictureUploadStarted(*picture);
    std::weak_ptr<LocalImgView> weak = picture;
    QPointer<DrawingView> self = this;
    // The page it was pasted on: the address goes there or nowhere.
    const Showing placed = showing();
    const PictureUploader upload = pictureUploader ? pictureUploader : defaultPictureUploader();
    upload(png, this, [self, weak, placed](std::optional<QString> url) {
        auto p = weak.lock();
        if (!self || !p)
            return;
        const bool failed = !url || url->isEmpty();
        pictureUploadAnswered(*p, url);
        if (failed) {
            DJTipHUD::showInstead(QStringLiteral("图片上传失败"), self->window(), 2);
            return; // stays on this canvas only
        }
        // Another page on show now (even before its picture cleared this
        // one's): never announced as that page's.
        if (self->droppedForTurnedPage(placed)) {
            self->takeOff(p);
            return;
        }
        // Undone meanwhile: redo announces it, with its address. A repaint
        // of the page puts it back.
        if (!self->keepThroughRepaint(p, placed))
            return;
        self->announcePicture(*p);
    });
}

void DrawingView::pictureUploadStarted(LocalImgView &picture)
{
    picture.upload = LocalImgView::Upload::pending;
}

void DrawingView::pictureUploadAnswered(LocalImgView &picture, const std::optional<QString> &url)
{
    const bool failed = !url || url->isEmpty();
    // The copy made for the upload is read: nothing is left behind of it,
    // whatever the answer.
    if (picture.ownFile) {
        QFile::remove(picture.fielUrl);
        picture.ownFile = false;
    }
    const auto settle = [&](LocalImgView &shown) {
        shown.upload = failed ? LocalImgView::Upload::failed : LocalImgView::Upload::none;
        if (!failed)
            shown.remoteUrl = *url;
    };
    settle(picture);
    // What went up: a repaint that loads it again (a rejoin while the
    // service restarts) has it without asking, as the address gives it.
    if (!failed)
        WebImageLoader::shared().remember(
            QUrl(*url), picture.uploaded.isNull() ? picture.image : picture.uploaded);
    picture.uploaded = QImage();
    // The paste buffer's copies of it follow.
    for (const QVariant &v : std::as_const(Global::shared().pasteLayerArr)) {
        auto item = itemOf(v);
        if (item && item.get() != &picture && item->kind() == CanvasItem::Kind::image) {
            auto &copy = static_cast<LocalImgView &>(*item);
            if (copy.lid == picture.lid && copy.remoteUrl.isEmpty())
                settle(copy);
        }
    }
}

std::shared_ptr<CanvasImage> DrawingView::rememberPicture(const LocalImgView &picture)
{
    auto m = std::make_shared<CanvasImage>();
    m->set_lid(s(picture.lid));
    m->set_cid(s(cid));
    m->set_w(float(picture.frame.width()));
    m->set_h(float(picture.frame.height()));
    m->set_z(qint64(std::floor(CanvasRules::unixNow())));
    m->set_url(s(picture.remoteUrl));
    m->set_x(float(picture.frame.x()));
    m->set_y(float(picture.frame.y()));
    LocalNotesDB::shared().addImageNote(m, baseCid, cid);
    return m;
}

void DrawingView::announcePicture(LocalImgView &picture)
{
    const std::shared_ptr<CanvasImage> m = rememberPicture(picture);
    if (delegate)
        delegate->messageSink().sendImageAddMsg(*m);
}

void DrawingView::pasteBuffer()
{
    Global &global = Global::shared();
    if (global.pasteLayerArr.isEmpty())
        return;
    // Only a picture the server holds can be shown to the others: one still
    // uploading, or whose upload failed, is left out, and the teacher told.
    const auto unsent = [](const std::shared_ptr<CanvasItem> &item) {
        return item && item->kind() == CanvasItem::Kind::image
            && static_cast<const LocalImgView &>(*item).remoteUrl.isEmpty();
    };
    bool pending = false, failed = false, pasting = false;
    for (const QVariant &v : std::as_const(global.pasteLayerArr)) {
        auto item = itemOf(v);
        if (!item)
            continue;
        if (!unsent(item)) {
            pasting = true;
            continue;
        }
        const auto upload = static_cast<const LocalImgView &>(*item).upload;
        pending = pending || upload == LocalImgView::Upload::pending;
        failed = failed || upload == LocalImgView::Upload::failed;
    }
    if (failed)
        DJTipHUD::showInstead(QStringLiteral("图片上传失败"), window(), 2);
    else if (pending)
        DJTipHUD::showStatus(QStringLiteral("图片上传中，请稍后粘贴"), window());
    if (!pasting)
        return;
    // The pasted objects are what the teacher works on next: nothing else
    // stays marked, on screen or in the lists.
    clearSelection();

    const double k = scale();
    if (k <= 0)
        return;
    double minX = 9999, minY = 9999, maxX = -9999, maxY = -9999;
    for (const QVariant &v : std::as_const(global.pasteLayerArr)) {
        auto item = itemOf(v);
        if (!item || unsent(item))
            continue;
        QRectF r = item->kind() == CanvasItem::Kind::layer
            ? static_cast<DrawingLayer &>(*item).currentRect
            : item->bounds();
        r = QRectF(r.topLeft() * k, r.size() * k);
        minX = std::min(minX, r.left());
        minY = std::min(minY, r.top());
        maxX = std::max(maxX, r.right());
        maxY = std::max(maxY, r.bottom());
    }
    consoleLog(QStringLiteral("copyMinX :%1").arg(minX));
    consoleLog(QStringLiteral("copyMinY :%1").arg(minY));
    consoleLog(QStringLiteral("copyMaxX :%1").arg(maxX));
    consoleLog(QStringLiteral("copyMaxY :%1").arg(maxY));
    QPointF d(2, 2); // percent
    if (global.copyOriginCid != cid || drawingOffset > maxY) {
        // Centred across the canvas and in what shows.
        d = QPointF(((width() - (maxX - minX)) / 2 - minX) / k,
            (drawingOffset + (superVisibleRect.height() - (maxY - minY)) / 2 - minY) / k);
    }

    CanvasMsgAmountCopyed batch;
    batch.set_cid(s(cid));
    qsizetype n = 0;
    for (const QVariant &v : std::as_const(global.pasteLayerArr)) {
        auto item = itemOf(v);
        if (!item || unsent(item))
            continue;
        const QString id = CanvasRules::makeLid(CanvasRules::unixNow()) + QLatin1Char('_')
            + QString::number(n++);
        switch (item->kind()) {
        case CanvasItem::Kind::layer: {
            auto &u = static_cast<DrawingLayer &>(*item);
            u.offsetBy(d.x(), d.y());
            addCopiedLayer(batch, u, id);
            break;
        }
        case CanvasItem::Kind::text: {
            auto &u = static_cast<TextLayer &>(*item);
            u.moveBy(d.x(), d.y());
            CanvasText *t = batch.add_singlemsg()->mutable_textmsg();
            batch.mutable_singlemsg(batch.singlemsg_size() - 1)->set_trailtype(TRAIL_TEXT);
            t->set_cid(s(cid));
            t->set_lid(s(id));
            t->set_content(s(u.content));
            t->set_x(float(u.origin.x()));
            t->set_y(float(u.origin.y()));
            t->set_z(CanvasRules::toInt64(u.zPosition));
            t->set_weight(float(u.weight));
            t->set_color(u.color);
            break;
        }
        case CanvasItem::Kind::image: {
            auto &u = static_cast<LocalImgView &>(*item);
            u.frame.translate(d);
            GeneralTrailMsg *e = batch.add_singlemsg();
            e->set_trailtype(TRAIL_IMAGE);
            CanvasImage *i = e->mutable_imagemsg();
            i->set_lid(s(id));
            i->set_cid(s(cid));
            i->set_w(float(u.frame.width()));
            i->set_h(float(u.frame.height()));
            i->set_z(CanvasRules::toInt64(u.zPosition));
            i->set_x(float(u.frame.x()));
            i->set_y(float(u.frame.y()));
            i->set_url(s(u.remoteUrl));
            break;
        }
        }
    }
    applyAmountCopied(batch);
    if (delegate)
        delegate->messageSink().sendAmountCopyMsg(batch);
}

void DrawingView::addCopiedLayer(
    CanvasMsgAmountCopyed &batch, const DrawingLayer &u, const QString &id)
{
    GeneralTrailMsg *e = batch.add_singlemsg();
    const QRectF r = u.currentRect;
    if (u.layerType == DrawLayerType::rect || u.layerType == DrawLayerType::ellipse) {
        const bool rect = u.layerType == DrawLayerType::rect;
        e->set_trailtype(rect ? TRAIL_RECT : TRAIL_ELLIPSE);
        auto fill = [&](auto *m) {
            m->set_x(float(r.x()));
            m->set_y(float(r.y()));
            m->set_w(float(r.width()));
            m->set_h(float(r.height()));
            m->set_cid(s(cid));
            m->set_lid(s(id));
            m->set_weight(float(u.originWeight));
            m->set_pencolor(u.originIntColor);
            m->set_brushcolor(u.originIntFillColor);
            m->set_z(CanvasRules::toInt64(u.zPosition));
        };
        if (rect)
            fill(e->mutable_rectmsg());
        else
            fill(e->mutable_ellipsemsg());
        return;
    }
    e->set_trailtype(TRAIL_PEN);
    CanvasPen *p = e->mutable_trailmsg();
    p->set_cid(s(cid));
    p->set_lid(s(id));
    p->set_x(float(r.x()));
    p->set_y(float(r.y()));
    p->set_z(CanvasRules::toInt64(u.zPosition));
    p->set_weight(float(u.originWeight));
    p->set_color(u.originIntColor);
    if (u.layerType == DrawLayerType::line) {
        for (const QPointF &pt : {u.startPoint, u.endPoint}) {
            p->add_coordinates(float(pt.x()));
            p->add_coordinates(float(pt.y()));
        }
        return;
    }
    for (const QPointF &pt : u.pointsArr) {
        p->add_coordinates(float(pt.x()));
        p->add_coordinates(float(pt.y()));
    }
}
