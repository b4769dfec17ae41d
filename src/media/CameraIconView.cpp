/*
 * Builds a participant's video tile out of child widgets that are made on first use and placed by
 * layoutSubviews(), which runs on every resize and after late children appear. applyMemberProps()
 * carries the member's record into the hover bar, microphone icon, drawing marker and raised hand,
 * while bindAgoraCanvas() and showTRTCView() choose which of two stacked video views is seen. The
 * tile keeps its frame in fractional points beside the widget's whole-pixel geometry, and the move
 * and resize events drop that frame once something else has moved the widget.
 */
#include "media/CameraIconView.h"

#include "app/controls/SoundWaveView.h"
#include "app/helpers/ImageHelpers.h"
#include "app/shell/Global.h"
#include "media/model/LiveRoomVLayoutManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QUrl>

CameraIconView::CameraIconView(QWidget *parent)
    : BaseWindowView(parent)
{
    winType = BaseWindowViewType::icon_w;
    // The tile kind's part in received window control.
    BaseWindowHandlers &table = handlers();
    // The first tile fills the slot for all of them. The function captures nothing, so it outlives
    // the tile that registered it, and the cast passes over views of another class.
    if (!table.applyCameraScale)
        table.applyCameraScale = [](BaseWindowView &view, bool flag) {
            if (auto *tile = qobject_cast<CameraIconView *>(&view))
                tile->applyScale(flag);
        };
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // A pointer passing from the tile to its bar, or briefly off and back,
    // keeps the bar.
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(500);
    connect(&m_exitTimer, &QTimer::timeout, this, &CameraIconView::extraExitEvent);
}

QLabel *CameraIconView::noCameraView()
{
    if (!m_noCameraView) {
        m_noCameraView = new QLabel(this);
        m_noCameraView->setObjectName(QStringLiteral("noCamera"));
        // The camera-off mark: a camera body with a slash.
        QPixmap mark(72, 87);
        mark.fill(Qt::transparent);
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x60, 0x66, 0x70), 3));
        p.drawRoundedRect(QRectF(8, 30, 42, 28), 4, 4);
        p.drawPolygon(
            QPolygonF({QPointF(50, 38), QPointF(64, 31), QPointF(64, 57), QPointF(50, 50)}));
        p.drawLine(QPointF(10, 70), QPointF(62, 18));
        p.end();
        m_noCameraView->setPixmap(mark);
        m_noCameraView->setAlignment(Qt::AlignCenter);
        m_noCameraView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_noCameraView->show();
    }
    return m_noCameraView;
}

RtcVideoView *CameraIconView::contentView()
{
    if (!m_contentView) {
        m_contentView = new RtcVideoView(this);
        // A view built late, or rebuilt after its widget was destroyed, takes up the mirror
        // setting kept in m_mirrored.
        m_contentView->setMirrored(m_mirrored);
        m_contentView->show();
    }
    return m_contentView;
}

RtcVideoView *CameraIconView::agoraContentView()
{
    if (!m_agoraContentView) {
        m_agoraContentView = new RtcVideoView(this);
        m_agoraContentView->setMirrored(m_mirrored);
        // Starts hidden while contentView() starts shown, so the two do not cover each other
        // before a kit is chosen.
        m_agoraContentView->hide();
    }
    return m_agoraContentView;
}

QLabel *CameraIconView::nameL()
{
    if (!m_nameL) {
        m_nameL = new QLabel(this);
        m_nameL->setAlignment(Qt::AlignCenter);
        m_nameL->setTextFormat(Qt::PlainText);
        m_nameL->setStyleSheet(
            QStringLiteral("background: rgba(1, 8, 19, 153); color: white; font-size: 12px;"));
        m_nameL->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_nameL->show();
    }
    return m_nameL;
}

SoundWaveView *CameraIconView::frameGraph()
{
    if (!m_frameGraph) {
        m_frameGraph = new SoundWaveView(this);
        m_frameGraph->isVertical = true;
        m_frameGraph->resize(10, 60);
        m_frameGraph->setupLayers();
        m_frameGraph->setWaveHidden(true);
        m_frameGraph->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_frameGraph->show();
    }
    return m_frameGraph;
}

QLabel *CameraIconView::micLogo()
{
    if (!m_micLogo) {
        m_micLogo = new QLabel(this);
        m_micLogo->setObjectName(QStringLiteral("micLogo"));
        m_micLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_micLogo->setScaledContents(true);
        m_micLogo->setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(m_micImageName)));
        m_micLogo->show();
    }
    return m_micLogo;
}

MedalView *CameraIconView::rewardBadge()
{
    if (!m_rewardBadge) {
        m_rewardBadge = new MedalView(this);
        m_rewardBadge->resize(60, 20);
        // Stays hidden until setRewardNumber() has a count to show.
        m_rewardBadge->hide();
    }
    return m_rewardBadge;
}

CameraHandsupView *CameraIconView::handsupLogo()
{
    if (!m_handsupLogo) {
        m_handsupLogo = new CameraHandsupView(this);
        m_handsupLogo->resize(20, 20);
        m_handsupLogo->hide();
    }
    return m_handsupLogo;
}

QLabel *CameraIconView::brandLogoView()
{
    if (!m_brandLogoView) {
        m_brandLogoView = new QLabel(this);
        m_brandLogoView->setObjectName(QStringLiteral("brandLogo"));
        m_brandLogoView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_brandLogoView->setScaledContents(false);
        m_brandLogoView->hide();
    }
    return m_brandLogoView;
}

QLabel *CameraIconView::actionStateLogo()
{
    if (!m_actionStateLogo) {
        m_actionStateLogo = new QLabel(this);
        m_actionStateLogo->setObjectName(QStringLiteral("actionStateLogo"));
        m_actionStateLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_actionStateLogo->setAlignment(Qt::AlignCenter);
        m_actionStateLogo->setPixmap(QPixmap(QStringLiteral(":/images/roster_action.png"))
                .scaled(11, 13, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_actionStateLogo->hide();
        // The marker may first be made long after the tile was laid out, so it is placed at once.
        // rewardBadge(), handsupLogo() and brandLogoView() leave this to the methods that show
        // them.
        layoutSubviews();
    }
    return m_actionStateLogo;
}

void CameraIconView::setUpCornerViews()
{
    // The order is left up, left down, right up, right down, which the accessors and
    // layoutSubviews() rely on. A repeated call keeps the corners that exist.
    for (QPointer<QWidget> &corner : m_corners) {
        if (corner)
            continue;
        // Only hit areas: the press lands on the tile, which asks them.
        corner = new QWidget(this);
        corner->setAttribute(Qt::WA_TransparentForMouseEvents);
        corner->resize(10, 10);
        corner->show();
    }
    layoutSubviews();
}

void CameraIconView::setBrandLogo(const QString &url)
{
    QLabel *logo = brandLogoView();
    const QUrl address(url);
    // Only web pictures: an address from the network never names a local file.
    if (url.isEmpty()
        || !(address.scheme() == QLatin1String("http")
            || address.scheme() == QLatin1String("https"))) {
        logo->clear();
        // An empty logoUrl is how setLogoHidden() knows there is no picture, so that unhiding does
        // not bring back a blank label.
        logo->setProperty("logoUrl", QString());
        logo->hide();
        return;
    }
    // The address is remembered before loading starts, so a repeated call with the same one does
    // not load it again.
    if (logo->property("logoUrl").toString() != url) {
        logo->setProperty("logoUrl", url);
        ImageHelpers::loadImage(logo, address);
    }
    logo->setVisible(!m_logoHidden);
    layoutSubviews();
}

void CameraIconView::setLogoHidden(bool hidden)
{
    // Kept even when no logo has been built yet; setBrandLogo() reads it when an address arrives.
    m_logoHidden = hidden;
    if (m_brandLogoView)
        m_brandLogoView->setVisible(
            !hidden && !m_brandLogoView->property("logoUrl").toString().isEmpty());
}

QSize CameraIconView::extraViewSize()
{
    // The bar keeps one size on every tile: 181 by 34 on a 1280-wide room,
    // grown with the screen the room fills.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double screenWidth = screen ? screen->availableGeometry().width() : 1200;
    // With a screen 1920 wide and no side space k is 1.5, which gives a bar of 272 by 51 after
    // rounding. Without a screen the width is taken as 1200.
    const double k = (screenWidth - 2 * Global::shared().leftCapSpace) / 1280;
    return QSize(qRound(181 * k), qRound(34 * k));
}

ExtraFuncView *CameraIconView::extraView()
{
    if (!m_extraView) {
        m_extraView = new ExtraFuncView(this);
        // These values are copied only when the bar is built, so the tile's isAnchor and uid must
        // be set before the first call. The bar also needs them before setUpSubviews() runs.
        m_extraView->isAnchor = isAnchor;
        m_extraView->uid = uid.value_or(QStringLiteral("0"));
        m_extraView->isStudyHubRoom = LiveRoomVLayoutManager::shared().isStudyHubRoom;
        m_extraView->setUpSubviews();
        m_extraView->hide();
        if (clientMemProps) {
            m_extraView->memPros = clientMemProps->memPro;
            m_extraView->updateButtonStates();
        }
        layoutSubviews();
    }
    return m_extraView;
}

void CameraIconView::hideExtraView()
{
    if (m_extraView)
        m_extraView->hide();
}

void CameraIconView::applyMemberProps()
{
    // Without a record the tile keeps whatever it shows now.
    if (!clientMemProps)
        return;
    const ProtoMsg::MemberProps &props = clientMemProps->memPro;
    ExtraFuncView *bar = extraView();
    bar->memPros = props;
    bar->updateButtonStates();
    // Stays empty when the device record or its microphone field is absent; updateMicLogo() then
    // counts the microphone as off.
    std::optional<int> microphone;
    if (clientMemProps->devicePros && clientMemProps->devicePros->has_microphonestatus())
        microphone = int(clientMemProps->devicePros->microphonestatus());
    // The teacher is always on stage and may speak: only the microphone
    // of the room's record counts on the teacher's own tile.
    const bool teacher = uid && *uid == LiveRoomVLayoutManager::shared().teacherId();
    if (teacher)
        updateMicLogo(true, 1, 1, microphone);
    else
        updateMicLogo(true, props.stagestatus(), props.speakable(), microphone);
    // The marker is dimmed on a member who may draw; the teacher's tile has none.
    if (props.has_actionable() && !teacher)
        actionStateLogo()->setVisible(props.actionable() != 1);
    // A raised hand blinks on the tile until it is lowered.
    if (props.handup() != 0) {
        // startBlink() begins the fade anew, so a blink already running is left alone when further
        // records arrive with the hand still up.
        if (!handsupLogo()->isBlinking())
            handsupLogo()->startBlink();
        handsupLogo()->show();
        layoutSubviews();
    } else if (m_handsupLogo) {
        // Reached only if the hand was built before, so a lowered hand creates no widget.
        m_handsupLogo->stopBlink();
        m_handsupLogo->hide();
    }
}

// Sets the tile's own state and then has the layout manager move it. A maximised tile cannot be
// dragged. A tile without a delegate or a parent gets the flags and comes to the front, but is not
// moved.
void CameraIconView::applyScale(bool flag)
{
    isScale = flag;
    dragable = !flag;
    raise();
    if (delegate && parentWidget())
        LiveRoomVLayoutManager::shared().setCameraInMaxArea(flag, this);
}

QRectF CameraIconView::windowFrame() const
{
    // The kept frame while the widget still sits where it was put.
    if (m_frame.toRect() == geometry())
        return m_frame;
    return QRectF(geometry());
}

void CameraIconView::setWindowFrame(const QRectF &frame)
{
    // A slide still running would go on moving the tile away from the frame set here. applyFrame()
    // itself leaves a slide alone.
    stopSlide();
    applyFrame(frame);
}

void CameraIconView::applyFrame(const QRectF &frame)
{
    // The frame is stored before the geometry because setGeometry() can deliver move and resize
    // events at once. With the order reversed, those handlers would see a mismatch and replace the
    // fractional frame with a rounded one.
    m_frame = frame;
    setGeometry(frame.toRect());
}

void CameraIconView::moveEvent(QMoveEvent *)
{
    // A move that did not come from applyFrame() makes the kept frame stale, so the real geometry
    // takes its place.
    if (m_frame.toRect() != geometry())
        m_frame = QRectF(geometry());
}

void CameraIconView::setUpSubviews(const QRectF &rect)
{
    originRect = rect;
    noCameraView();
    contentView();
    agoraContentView();
    nameL();
    rewardBadge();
    frameGraph();
    micLogo();
    actionStateLogo();
    setUpCornerViews();
    const auto &layout = LiveRoomVLayoutManager::shared();
    // On a board 1920 wide the least width becomes 271.5. Without a board it keeps its earlier
    // value, 181 by default.
    if (layout.fullArea)
        scaledMinWidth = layout.fullArea->width() * 181.0 / 1280.0;
    layoutSubviews();
}

void CameraIconView::resizeEvent(QResizeEvent *)
{
    if (m_frame.toRect() != geometry())
        m_frame = QRectF(geometry());
    layoutSubviews();
}

void CameraIconView::paintEvent(QPaintEvent *)
{
    // The background is black (autoFill); the children draw the rest.
}

// Places the children that exist and raises the overlays above the video. It reads the members
// rather than the accessors, so it never builds a child, and the accessors can call it without
// looping.
void CameraIconView::layoutSubviews()
{
    const int w = width();
    const int h = height();
    if (m_noCameraView)
        m_noCameraView->setGeometry(0, 0, w, h);
    if (m_contentView)
        m_contentView->setGeometry(0, 0, w, h);
    if (m_agoraContentView)
        m_agoraContentView->setGeometry(0, 0, w, h);
    if (m_nameL)
        m_nameL->setGeometry(0, h - 20, w, 20);
    if (m_micLogo)
        m_micLogo->setGeometry(0, h - 20, 20, 20);
    if (m_frameGraph) {
        // The level bar ends 3 above the name strip: a tile 97 tall puts it at 14. Below a height
        // of 83 it is held at the top edge instead of starting outside the tile.
        m_frameGraph->setGeometry(3, std::max(0, h - 20 - 3 - 60), 10, 60);
        m_frameGraph->setupLayers();
    }
    if (m_rewardBadge)
        m_rewardBadge->move(w - m_rewardBadge->width() - 4, 4);
    if (m_handsupLogo)
        m_handsupLogo->move(4, 4);
    if (m_brandLogoView)
        m_brandLogoView->setGeometry(w - 44, 4, 40, 20);
    if (m_extraView) {
        // On a tile narrower than the bar the bar shrinks to the tile's width,
        // its buttons with it: none is cut off by the tile's edges.
        QSize bar = extraViewSize();
        // A bar of 272 by 51 on a tile 181 wide becomes 181 by 34, keeping its proportions.
        if (bar.width() > w && bar.width() > 0)
            bar = QSize(w, qRound(bar.height() * double(w) / bar.width()));
        m_extraView->setGeometry((w - bar.width()) / 2, 0, bar.width(), bar.height());
    }
    if (m_actionStateLogo) {
        // Below the cup badge, which sits in the same corner here.
        const bool badge = m_rewardBadge && m_rewardBadge->isVisibleTo(this);
        // QRect::bottom() is the last row inside the badge: a badge 20 tall at 4 ends at 23, which
        // puts the marker at 27. Without a badge it sits at 10.
        m_actionStateLogo->setGeometry(
            w - 20 - 11, badge ? m_rewardBadge->geometry().bottom() + 4 : 10, 11, 13);
    }
    if (m_corners[0])
        m_corners[0]->move(0, 0);
    if (m_corners[1])
        m_corners[1]->move(0, h - 10);
    if (m_corners[2])
        m_corners[2]->move(w - 10, 0);
    if (m_corners[3])
        m_corners[3]->move(w - 10, h - 10);
    // Above the video, in the order the tile stacks them.
    for (QWidget *v :
        {static_cast<QWidget *>(m_nameL.data()), static_cast<QWidget *>(m_brandLogoView.data()),
            static_cast<QWidget *>(m_actionStateLogo.data()),
            static_cast<QWidget *>(m_rewardBadge.data()),
            static_cast<QWidget *>(m_handsupLogo.data()),
            static_cast<QWidget *>(m_frameGraph.data()), static_cast<QWidget *>(m_micLogo.data()),
            static_cast<QWidget *>(m_extraView.data())})
        if (v)
            v->raise();
}

void CameraIconView::setRewardNumber(quint32 count)
{
    // The teacher's tile never gets a badge here, and its rewardNumbers stays unchanged. On other
    // tiles a count of zero still shows the badge.
    if (uid && *uid == LiveRoomVLayoutManager::shared().teacherId())
        return;
    rewardNumbers = count;
    rewardBadge()->setNumber(count);
    rewardBadge()->show();
    // Comes after show(), because the drawing marker moves down only when the badge is visible.
    layoutSubviews();
}

void CameraIconView::bindAgoraCanvas(quint64 userId, bool, bool show)
{
    // Done even when show is false, so a stopped video leaves both views hidden and the camera-off
    // picture uncovered.
    contentView()->hide();
    agoraContentView()->setVisible(show);
    if (!show) {
        // The video stopped: the canvas lets go of its view.
        if (agoraCanvas) {
            // Only the view is detached. The canvas stays, and the next call with show true gives
            // it a view again instead of making a new one.
            agoraCanvas->view = nullptr;
            agoraContentView()->sink()->clear();
        }
        return;
    }
    // The first call creates the canvas for this user. After a stop the same canvas gets its view
    // back and takes the user id passed now.
    if (!agoraCanvas) {
        agoraCanvas = AgoraRtcVideoCanvas {agoraContentView()->sink(), 1, userId};
        agoraUid = userId;
    } else if (!agoraCanvas->view) {
        agoraCanvas->view = agoraContentView()->sink();
        agoraCanvas->uid = userId;
    }
}

void CameraIconView::showTRTCView()
{
    agoraContentView()->hide();
    contentView()->show();
}

void CameraIconView::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    // Both views are set, and built if need be, so switching kits keeps the picture the same way
    // round.
    contentView()->setMirrored(mirrored);
    agoraContentView()->setMirrored(mirrored);
}

bool CameraIconView::showsVideo() const
{
    // Being shown is not enough, since a view can be up before its first picture has arrived.
    // Visibility is judged within the tile, so a hidden tile can still answer true.
    if (m_contentView && m_contentView->isVisibleTo(this) && m_contentView->hasFrame())
        return true;
    return m_agoraContentView && m_agoraContentView->isVisibleTo(this)
        && m_agoraContentView->hasFrame();
}

// Picks the icon by testing the cases in order, and lets the level bar show only in the last one.
// A member at stage status 0 therefore has no level bar, even with the microphone on and speaking
// allowed. A microphone that is off or in error is tested before the right to speak: stage 1,
// microphone 2 and speakable 0 give the same icon as speakable 1.
void CameraIconView::updateMicLogo(
    bool hasProps, int stageStatus, int speakable, std::optional<int> microphoneStatus)
{
    micOnUse = false;
    const int m = microphoneStatus.value_or(2);
    QString image;
    bool onUse = false;
    if (!hasProps) {
        image = QStringLiteral("ic_mc_mkf_jinyan_yichang");
    } else if (stageStatus == 0 && m == 1 && speakable == 1) {
        image = QStringLiteral("ic_mc_mkf_normal_tx");
    } else if (stageStatus == 0 && (m != 1 || speakable == 0)) {
        image = QStringLiteral("ic_mc_mkf_jinyanjinyongyichang_tx");
    } else if (m != 1) {
        image = QStringLiteral("ic_mc_mkf_jinyan_yichang");
    } else if (speakable == 0) {
        image = QStringLiteral("ic_mc_mkf_jinyan");
    } else {
        image = QStringLiteral("ic_mc_mkf_normal");
        onUse = true;
    }
    micOnUse = onUse;
    // Kept so that micLogo() starts with the right picture if it is built after this point.
    m_micImageName = image;
    frameGraph()->setWaveHidden(!onUse);
    micLogo()->setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(image)));
}

void CameraIconView::setVolume(int volume)
{
    // This tests whether a state is known at all, not whether it is true. Before the first
    // updateMicLogo() the level bar stays hidden, as frameGraph() made it.
    if (micOnUse)
        frameGraph()->setWaveHidden(!*micOnUse);
    // The level is passed on even while the bar is hidden.
    frameGraph()->setVolume(volume);
}
