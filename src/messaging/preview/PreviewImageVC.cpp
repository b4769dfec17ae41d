/*
 * Previews one chat image with zoom, quarter turns and stepping through a list. loadCurrentImage
 * picks the source, a local file first and then the large web image, while applyScale sizes the
 * picture from scaleRate and the scroll area. Stepping to another image loads it and then resets
 * zoom, rotation and scroll bars. Web answers arrive later and count only while m_loadSerial still
 * has the value they started with. Layout always precedes scaling, because scaling reads the
 * scroll area's size.
 */
#include "messaging/preview/PreviewImageVC.h"

#include "app/helpers/ColorHelper.h"
#include "app/helpers/WebImageLoader.h"
#include "app/notices/DJTipHUD.h"
#include "messaging/preview/PreviewImageView.h"
#include "messaging/preview/PreviewImageWC.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// A picture button; without its picture in the program it shows a short text.
QPushButton *imageButton(QWidget *parent, const QString &image, const QString &fallback, int side)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(side, side);
    const QString path = QStringLiteral(":/images/%1.png").arg(image);
    // Checked first because a QIcon made from a missing file gives no error, and the button would
    // simply be empty.
    if (QFile::exists(path)) {
        button->setIcon(QIcon(path));
        button->setIconSize(QSize(side, side));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    } else {
        button->setText(fallback);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: none; color: #202021; font-size: 14px; font-weight: bold; }"));
    }
    return button;
}

// The picture of a picture that cannot be had; drawn when the program has
// no such picture of its own.
QImage brokenPicture()
{
    QImage image(QStringLiteral(":/images/msg_img_broken.png"));
    if (!image.isNull())
        return image;
    image = QImage(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE5, 0xE5, 0xEA));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xAD, 0xAD, 0xB3), 4));
    p.drawLine(45, 30, 75, 60);
    p.drawLine(75, 30, 45, 60);
    return image;
}

} // namespace

PreviewImageVC::PreviewImageVC(QWidget *parent)
    : QWidget(parent)
    , m_titleBackV(new QWidget(this))
    , m_closeButton(new QPushButton(m_titleBackV))
    , m_titleLabel(new QLabel(m_titleBackV))
    , m_scrollBackView(new QScrollArea(this))
    , m_scrollDocumentV(new QWidget)
    , m_contentImageV(new PreviewImageView(m_scrollDocumentV))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(600, 400);
    setMaximumHeight(680);
    m_titleBackV->setAutoFillBackground(true);
    QPalette dark = m_titleBackV->palette();
    dark.setColor(QPalette::Window, ColorHelper::fromHexStringWithHex(QStringLiteral("#1F2123")));
    m_titleBackV->setPalette(dark);
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setFlat(true);
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeImageWindow(); });
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));

    m_scrollBackView->setFrameShape(QFrame::NoFrame);
    // The document was created without a parent; setWidget makes the scroll area its owner.
    m_scrollBackView->setWidget(m_scrollDocumentV);
    // applyScale sets the document's size itself; a resizable one would be stretched to the
    // viewport and undo the zoom.
    m_scrollBackView->setWidgetResizable(false);
    m_scrollBackView->setAlignment(Qt::AlignCenter);
    setScrollersShown(false);
    m_contentImageV->setGeometry(40, 0, 520, 320);

    const struct
    {
        int tag;
        const char *image;
        const char *fallback;
    } tools[] = {{10, "imageOriginal", "1:1"}, {11, "imageScaleUp", "+"},
        {12, "imageScaleDown", "−"}, {13, "imageSpin", "⟳"}};
    for (const auto &t : tools) {
        QPushButton *b
            = imageButton(this, QString::fromLatin1(t.image), QString::fromUtf8(t.fallback), 18);
        b->setProperty("tag", t.tag);
        // The tag is copied into the lambda, as the tools array exists only during construction.
        connect(b, &QPushButton::clicked, this, [this, tag = t.tag] { smallFuctionAction(tag); });
        m_tools.append(b);
    }
    m_previousBtn
        = imageButton(this, QStringLiteral("previewImagePrevious"), QStringLiteral("‹"), 36);
    // Tags 10 and 11 also belong to two of the tools. They do not clash, since toolButton searches
    // m_tools only and these buttons are not in it.
    m_previousBtn->setProperty("tag", 10);
    m_nextBtn = imageButton(this, QStringLiteral("previewImageNext"), QStringLiteral("›"), 36);
    m_nextBtn->setProperty("tag", 11);
    connect(m_previousBtn, &QPushButton::clicked, this, [this] { skipToAnotherOne(10); });
    connect(m_nextBtn, &QPushButton::clicked, this, [this] { skipToAnotherOne(11); });
    layoutViews();
    applyScale();
}

QPushButton *PreviewImageVC::toolButton(int tag) const
{
    for (QPushButton *b : m_tools)
        if (b->property("tag").toInt() == tag)
            return b;
    return nullptr;
}

void PreviewImageVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The order matters: applyScale would otherwise fit the picture to the scroll area's old size.
    layoutViews();
    applyScale();
}

void PreviewImageVC::layoutViews()
{
    const int w = width();
    const int h = height();
    m_titleBackV->setGeometry(0, 0, w, 30);
    m_closeButton->move(w - 25, 5);
    m_titleLabel->setGeometry((w - 300) / 2, 5, 300, 20);
    // Leaves 10 at each side and 40 above and below, so a 600 x 400 view gets 580 x 320. The lower
    // bound of 0 covers views smaller than the margins.
    m_scrollBackView->setGeometry(10, 40, std::max(0, w - 20), std::max(0, h - 80));
    // The tools: 18-point buttons 24 apart, centred in a 200 x 30 strip.
    const int toolsWidth = 4 * 18 + 3 * 24;
    // The four buttons span 144; at a width of 600 they start at 228 and follow every 42.
    int x = (w - toolsWidth) / 2;
    const int y = h - 10 - 30 + 6;
    for (QPushButton *b : std::as_const(m_tools)) {
        b->move(x, y);
        x += 18 + 24;
    }
    m_previousBtn->move(15, (h - 36) / 2);
    m_nextBtn->move(w - 15 - 36, (h - 36) / 2);
    // The arrows overlap the scroll area, so they are kept on top of it to stay visible and
    // clickable.
    m_previousBtn->raise();
    m_nextBtn->raise();
}

QSize PreviewImageVC::scrollSize() const
{
    return m_scrollBackView->size();
}

void PreviewImageVC::setScrollersShown(bool shown)
{
    m_scrollersShown = shown;
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_scrollBackView->setVerticalScrollBarPolicy(policy);
    m_scrollBackView->setHorizontalScrollBarPolicy(policy);
}

// Scales from the scroll area's full size, so a scroll bar coming or going does not alter the
// picture. With 580 x 320, a rate of 1.4 gives document and picture 812 x 448; a rate of 0.6 keeps
// the document at 580 x 320 and puts a 348 x 192 picture at (116, 64).
void PreviewImageVC::applyScale()
{
    const double s = scaleRate;
    const double W = scrollSize().width();
    const double H = scrollSize().height();
    m_documentSize = QSize(int(W * (s < 1 ? 1 : s)), int(H * s));
    // Below 1 the picture is centred on the whole scroll area, which the
    // document then covers so that it does not cut the picture.
    const QSize shown(int(W * std::max(1.0, s)), int(H * std::max(1.0, s)));
    m_scrollDocumentV->resize(shown);
    if (s < 1)
        m_contentImageV->setGeometry(
            QRectF((W - W * s) / 2, (H - H * s) / 2, W * s, H * s).toRect());
    else
        m_contentImageV->setGeometry(QRectF(0, 0, W * s, H * s).toRect());
}

void PreviewImageVC::smallFuctionAction(int tag)
{
    switch (tag) {
    case 10:
        scaleRate = 1;
        applyScale();
        setScrollersShown(false);
        break;
    case 11:
        // Ten presses lead from 1 to the limit of 5; in the other direction two presses reach the
        // limit of 0.2.
        scaleRate = std::min(5.0, scaleRate + 0.4);
        applyScale();
        if (scaleRate > 1)
            setScrollersShown(true);
        break;
    case 12:
        scaleRate = std::max(0.2, scaleRate - 0.4);
        applyScale();
        // At 1 or below the document is no larger than the scroll area, so there is nothing to
        // scroll.
        if (scaleRate <= 1)
            setScrollersShown(false);
        break;
    case 13:
        // spinDegree holds the angle for the next press, in radians: it is applied first and
        // advanced afterwards. After a change of image the presses give -π/2, then -π, and so on.
        m_contentImageV->setRotation(-spinDegree);
        spinDegree += M_PI_2;
        break;
    default:
        break;
    }
}

void PreviewImageVC::skipToAnotherOne(int tag)
{
    if (!currentImageItem)
        return;
    std::optional<IndexTimImageElem> next;
    if (tag == 10) {
        // From index 0 this yields -1, so the notice appears and the current image, zoom and
        // rotation stay as they are.
        const int i = currentImageItem->index - 1;
        if (i < 0) {
            DJTipHUD::showStatus(QStringLiteral("已经是第一张图片了"), this, 2);
            return;
        }
        if (imageElemArr && i < imageElemArr->size())
            next = imageElemArr->at(i);
    } else {
        const int i = currentImageItem->index + 1;
        // With five images, going on from index 4 gives 5, which is past the end; a missing list
        // is treated the same way.
        if (!imageElemArr || i >= imageElemArr->size()) {
            DJTipHUD::showStatus(QStringLiteral("已经是最后一张图片了"), this, 2);
            return;
        }
        next = imageElemArr->at(i);
    }
    currentImageItem = next;
    loadCurrentImage();
    // Zero is applied first to set the new image upright; only then does spinDegree become a
    // quarter turn, ready for the next press of the spin button.
    spinDegree = 0;
    scaleRate = 1;
    applyScale();
    m_contentImageV->setRotation(-spinDegree);
    spinDegree = M_PI_2;
    setScrollersShown(false);
}

void PreviewImageVC::loadCurrentImage()
{
    if (!currentImageItem || !currentImageItem->imageElem
        || !currentImageItem->imageElem->imageElem)
        return;
    const V2TIMImageElem elem = *currentImageItem->imageElem->imageElem;
    // Taken before the local file is tried, so that a web load still running for the previous
    // image cannot replace a picture read from disk.
    const quint64 serial = ++m_loadSerial;
    if (!elem.path.isEmpty()) {
        QImageReader reader(elem.path);
        // Applies the orientation stored in the file, without which many phone photos would appear
        // on their side.
        reader.setAutoTransform(true);
        const QImage local = reader.read();
        // A file that is gone or unreadable is no error here; the search goes on with the web
        // images.
        if (!local.isNull()) {
            m_contentImageV->setImage(local);
            return;
        }
    }
    const bool hadPath = !elem.path.isEmpty();
    for (const std::shared_ptr<V2TIMImage> &image : elem.imageList) {
        if (!image || image->type != V2TIM_IMAGE_TYPE_LARGE)
            continue;
        const QUrl url(image->url);
        // A relative address has no host to load from, so the entry is passed over.
        if (!url.isValid() || url.isRelative())
            continue;
        QPointer<PreviewImageVC> self(this);
        WebImageLoader::shared().load(url, this, [self, serial, hadPath](const WebImageResult &r) {
            if (!self || self->m_loadSerial != serial)
                return;
            // A failed load clears the view if the message had a local path, and shows the broken
            // picture if it had none.
            if (r.ok())
                self->m_contentImageV->setImage(r.image);
            else if (hadPath)
                self->m_contentImageV->setImage(QImage());
            else
                self->m_contentImageV->setImage(brokenPicture());
        });
    }
}

void PreviewImageVC::closeImageWindow()
{
    PreviewImageWindow::closeAll();
}
