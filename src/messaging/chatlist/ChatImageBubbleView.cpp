/*
 * Paints picture messages and saves their originals to disk. Painting never waits for a picture:
 * pictureOf returns what is cached, or starts a decode or download and returns a null image, which
 * is drawn grey until the finished work repaints the view. Saving runs from the context menu
 * through downloadImage, which records progress by uuid in m_saving, and paintContent draws that
 * as a ring. The caches are shared by all bubbles and belong to the main thread; the decoding
 * thread hands its result back instead of touching them.
 */
#include "messaging/chatlist/ChatImageBubbleView.h"

#include "core/AppFolders.h"
#include "core/MainThread.h"

#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/chatlist/FileUploadCirleProgressV.h"

#include <QCache>
#include <QDebug>
#include <QDir>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>

namespace {

// Local pictures decoded once, at bubble size.
QCache<QString, QImage> &localPictures()
{
    // Each picture is inserted at the default cost of 1, so the limit is 64 pictures. One that was
    // dropped is decoded again when next painted.
    static QCache<QString, QImage> cache(64);
    return cache;
}

// Local pictures being decoded, with the views to repaint when they are,
// and those that cannot be (their thumbnail shows instead).
QHash<QString, QList<QPointer<QWidget>>> &decodingPictures()
{
    static QHash<QString, QList<QPointer<QWidget>>> decoding;
    return decoding;
}
QSet<QString> &undecodablePictures()
{
    static QSet<QString> failed;
    return failed;
}

// Thumbnails whose download failed in this session.
QSet<QUrl> &failedThumbnails()
{
    static QSet<QUrl> failed;
    return failed;
}

} // namespace

ChatImageBubbleView::ChatImageBubbleView()
    : m_saving(std::make_shared<QHash<QString, double>>())
{
}

void ChatImageBubbleView::setupUI()
{
    setBubbleImage(true);
}

std::shared_ptr<V2TIMImage> ChatImageBubbleView::originImage(const V2TIMImageElem &elem)
{
    std::shared_ptr<V2TIMImage> origin;
    // Null entries are skipped, and the last original in the list wins.
    for (const auto &image : elem.imageList)
        if (image && image->type == V2TIM_IMAGE_TYPE_ORIGIN)
            origin = image;
    return origin;
}

namespace {
// The notices name the desktop's TaliroT folder, or without a desktop the
// folder the picture went to.
QString shownFolder()
{
    return AppFolders::noticeFolderName(AppFolders::hasDesktop()
            ? AppFolders::desktopPath() + QStringLiteral("/TaliroT")
            : ChatImageBubbleView::saveFolder());
}
} // namespace

QString ChatImageBubbleView::saveFolder()
{
    // The closing slash is needed, since downloadImage appends the file name directly.
    return AppFolders::desktopPath() + QStringLiteral("/TaliroT/MsgImages/");
}

bool ChatImageBubbleView::isSafeFileName(const QString &name)
{
    // Refuses ".." anywhere, so "a..b.png" fails while "a.b.png" passes. Both kinds of slash are
    // refused on every platform.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QMenu *ChatImageBubbleView::imageBubbleRightMenu(const V2TIMImageElem &elem, QWidget *view)
{
    auto *menu = new QMenu(QStringLiteral("图片保存"), view);
    QAction *save = menu->addAction(QStringLiteral("保存原图"));
    save->setEnabled(true);
    QPointer<QWidget> target(view);
    // The menu belongs to the view and can outlive this bubble. m_saving dies with the bubble, so
    // a successful lock shows that `this` may still be used.
    std::weak_ptr<QHash<QString, double>> alive = m_saving;
    QObject::connect(save, &QAction::triggered, menu, [this, alive, elem, target] {
        if (alive.lock())
            downloadImage(elem, target);
    });
    return menu;
}

void ChatImageBubbleView::imageBubbleRightAction()
{
    qInfo().noquote() << "imageBubbleRightAction";
}

std::optional<double> ChatImageBubbleView::savingProgress(const QString &uuid) const
{
    // No value means no save is running; 0 means one has started.
    const auto found = m_saving->constFind(uuid);
    if (found == m_saving->constEnd())
        return std::nullopt;
    return found.value();
}

void ChatImageBubbleView::downloadImage(const V2TIMImageElem &elem, QWidget *view)
{
    qInfo().noquote() << "downloadImageNow";
    const std::shared_ptr<V2TIMImage> origin = originImage(elem);
    // The uuid is both the file name and the key of the progress entry, so an empty one cannot be
    // used.
    if (!origin || origin->uuid.isEmpty())
        return;
    QPointer<QWidget> noticeView(view ? view->window() : nullptr);
    const auto notice = [noticeView](const QString &text, int seconds) {
        if (noticeView)
            DJTipHUD::showStatus(text, noticeView, seconds);
    };
    // The name is the sender's: it must stay one file inside the folder.
    if (!isSafeFileName(origin->uuid)) {
        notice(QStringLiteral("图片保存失败，请重试:"), 1);
        return;
    }
    const QString folder = saveFolder();
    if (!QDir().mkpath(folder))
        notice(QStringLiteral("请前往设置-隐私-完全磁盘访问权限 添加Taliro教师"), 2);
    const QString path = folder + origin->uuid;
    // The file is really decoded, not just looked up, so a damaged or half-written one counts as
    // absent and is downloaded again.
    if (!QImageReader(path).read().isNull()) {
        notice(QStringLiteral("图片存在于") + shownFolder() + QStringLiteral("文件夹"), 1);
        return;
    }
    const QString uuid = origin->uuid;
    // Entered before the download starts, because the progress callback ignores a uuid that has no
    // entry.
    m_saving->insert(uuid, 0);
    QPointer<QWidget> repaint(view);
    // The callbacks hold the table weakly, so a download may end after the bubble is gone.
    std::weak_ptr<QHash<QString, double>> saving = m_saving;
    const auto finish = [saving, uuid, repaint] {
        if (auto running = saving.lock())
            running->remove(uuid);
        if (repaint)
            repaint->update();
    };
    origin->downloadImage(
        path,
        [saving, uuid, repaint](quint32 percent) {
            auto running = saving.lock();
            // A report arriving after the end must not put the entry back, or the ring would stay
            // on the picture.
            if (!running || !running->contains(uuid))
                return;
            // 37 becomes 0.37, and anything above 100 counts as 1.
            running->insert(uuid, std::min(100u, percent) / 100.0);
            if (repaint)
                repaint->update();
        },
        [finish, notice] {
            finish();
            notice(QStringLiteral("图片成功保存到") + shownFolder() + QStringLiteral("文件夹"), 1);
        },
        [finish, notice](int, const QString &desc) {
            finish();
            notice(QStringLiteral("图片保存失败，请重试:") + desc, 1);
        });
}

QImage ChatImageBubbleView::brokenPicture()
{
    static const QImage broken(QStringLiteral(":/images/msg_img_broken.png"));
    return broken;
}

QImage ChatImageBubbleView::pictureOf(const V2TIMImageElem &elem, QWidget *repaint)
{
    // A path that failed to decode once is skipped from then on and falls through to the
    // thumbnail.
    if (!elem.path.isEmpty() && !undecodablePictures().contains(elem.path)) {
        if (QImage *cached = localPictures().object(elem.path))
            return *cached;
        // Decoded and scaled away from the main thread (a large picture
        // takes a good part of a second); the bubble is grey until then.
        const bool started = decodingPictures().contains(elem.path);
        // The [] creates the entry, which is why started is read before it. The entry marks the
        // decode as running, and further paints only add their view to the list.
        QList<QPointer<QWidget>> &waiting = decodingPictures()[elem.path];
        if (repaint && !waiting.contains(repaint))
            waiting.append(repaint);
        if (!started) {
            const QString path = elem.path;
            QThreadPool::globalInstance()->start([path] {
                QImageReader reader(path);
                // Applies the orientation stored in the file, so photos are not shown on their
                // side.
                reader.setAutoTransform(true);
                const QSize size = reader.size();
                // 3000x2000 is read as 600x400; smaller pictures, and those whose size the reader
                // cannot tell beforehand, are read in full.
                if (size.isValid() && (size.width() > 600 || size.height() > 600))
                    reader.setScaledSize(size.scaled(600, 600, Qt::KeepAspectRatio));
                const QImage image = reader.read();
                runOnMainThread([path, image] {
                    // take also ends the running mark, so a picture later dropped from the cache
                    // can be decoded anew.
                    const QList<QPointer<QWidget>> views = decodingPictures().take(path);
                    if (image.isNull())
                        undecodablePictures().insert(path);
                    else
                        localPictures().insert(path, new QImage(image));
                    for (const QPointer<QWidget> &view : views)
                        if (view)
                            view->update();
                });
            });
        }
        return {};
    }
    std::shared_ptr<V2TIMImage> thumb;
    for (const auto &image : elem.imageList)
        if (image && image->type == V2TIM_IMAGE_TYPE_THUMB)
            thumb = image;
    if (!thumb)
        return brokenPicture();
    const QUrl url(thumb->url);
    // A thumbnail without an absolute URL cannot be loaded and shows as broken at once.
    if (!url.isValid() || url.isRelative() || failedThumbnails().contains(url))
        return brokenPicture();
    WebImageLoader &loader = WebImageLoader::shared();
    const QImage cached = loader.cachedImage(url);
    if (!cached.isNull())
        return cached;
    // The view may be closed before the load ends; the failure is recorded either way, and only
    // the repaint depends on the view.
    QPointer<QWidget> view(repaint);
    // A failed thumbnail is remembered, so the bubble shows the broken
    // picture instead of asking again at every paint.
    loader.load(url, nullptr, [view, url](const WebImageResult &result) {
        if (!result.ok())
            failedThumbnails().insert(url);
        if (view)
            view->update();
    });
    return {};
}

void ChatImageBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const auto *elem = model ? std::get_if<V2TIMImageElem>(&model->timElem) : nullptr;
    if (!elem)
        return;
    // The widget being painted is the one to repaint later. On any other paint device the cast
    // gives null, and no repaint is asked for.
    const QImage image = pictureOf(*elem, dynamic_cast<QWidget *>(p.device()));
    const QRect area = rect.adjusted(15, 10, -15, -10);
    p.save();
    if (image.isNull()) {
        p.fillRect(area, QColor(0xE5, 0xE5, 0xEA));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the area both ways, so small pictures grow: 100x50 in 200x200 is drawn as 200x100,
        // 50 below the top.
        const QSize shown = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        p.drawImage(
            QRect(area.left() + (area.width() - shown.width()) / 2,
                area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height()),
            image);
    }
    // The ring of a running save, centred on the picture.
    if (const auto origin = originImage(*elem)) {
        if (const std::optional<double> progress = savingProgress(origin->uuid)) {
            // One hidden widget serves as a stamp for all rows; its progress is set right before
            // each render, so several saves can show at once.
            static FileUploadCirleProgressV *ring = [] {
                auto *view = new FileUploadCirleProgressV(QRect(0, 0, 40, 40));
                view->setAttribute(Qt::WA_DontShowOnScreen);
                return view;
            }();
            ring->progress = *progress;
            // DrawChildren alone leaves out the widget's own background, so the picture stays
            // visible around the ring. Half of its 40 is taken off to centre it.
            ring->render(&p, area.center() - QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        }
    }
    p.restore();
}
