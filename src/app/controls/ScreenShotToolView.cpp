/*
 * Shows a small pop-up with two text rows and a dot beside the current choice. isScreenShot
 * decides whether the choice is about screenshots or about the source of a file, and modeFor turns
 * it into preference key, stored values and titles. setupOptions builds the rows and restores the
 * stored choice; a click runs choose, which saves it and tells the delegate. isScreenShot and the
 * height must be right before setupOptions, since titles and positions are taken from them there.
 */
#include "app/controls/ScreenShotToolView.h"

#include "app/controls/CloseButton.h"
#include "app/shell/Global.h"
#include "core/Preferences.h"

#include <QPainter>

namespace {

struct Mode
{
    QString key;
    QString upperValue;
    QString lowerValue;
    QString upperTitle;
    QString lowerTitle;
};

Mode modeFor(bool screenshot)
{
    if (screenshot)
        return {PrefKeys::screenshotArea, QStringLiteral("inRoom"), QStringLiteral("outRoom"),
            QStringLiteral("截屏"), QStringLiteral("截屏时隐藏Taliro窗口")};
    return {PrefKeys::localOrCloudFile, QStringLiteral("localFile"), QStringLiteral("cloudFile"),
        QStringLiteral("发送本地文件"), QStringLiteral("发送云盘文件")};
}

// Measured from the bottom edge, like the row rectangles. In a pop-up 60 high, flipped puts the
// upper dot at y = 60 - 42 - 5 = 13 and the lower one at 43.
const QRect kUpperDot(5, 42, 5, 5);
const QRect kLowerDot(5, 12, 5, 5);

} // namespace

ScreenShotToolView::ScreenShotToolView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_Hover);
}

// Its own inverse, which is why dotFrame can use it to turn the dot's real position back: 60 - 13
// - 5 = 42.
QRect ScreenShotToolView::flipped(const QRect &r) const
{
    return QRect(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

void ScreenShotToolView::setColors(const QColor &background, const QColor &border)
{
    m_background = background;
    m_border = border;
    update();
}

// May be called again, for instance after isScreenShot changes: the rows are replaced and the dot
// is reused.
void ScreenShotToolView::setupOptions()
{
    const Mode mode = modeFor(isScreenShot);
    auto makeRow = [this](const QString &title, const QRect &bottomUp, bool upper) {
        auto *row = new CloseButton(this);
        row->setFlat(true);
        row->setText(title);
        QFont font;
        font.setPixelSize(10);
        row->setFont(font);
        // Both hover states have the same title colour and a clear background, so a row does not
        // change under the mouse.
        row->enterTitleColor = Qt::white;
        row->exitTitleColor = Qt::white;
        row->enterColor = Qt::transparent;
        row->setStyleSheet(QStringLiteral("QPushButton { color: white; text-align: left; border: "
                                          "none; background: transparent; }"));
        row->setGeometry(flipped(bottomUp));
        connect(row, &QPushButton::clicked, this, [this, upper] { choose(upper); });
        row->show();
        return row;
    };
    delete m_upper;
    delete m_lower;
    m_upper = makeRow(mode.upperTitle, QRect(15, 30, width(), 30), true);
    m_lower = makeRow(mode.lowerTitle, QRect(15, 0, width(), 30), false);
    if (!m_dot) {
        m_dot = new QWidget(this);
        m_dot->setStyleSheet(QStringLiteral("background: #31C27C; border-radius: 2px;"));
    }
    Global &global = Global::shared();
    const QString stored = Preferences::shared().stringForKey(mode.key);
    // With nothing stored the dot marks the upper row and Global keeps its value. A stored text
    // other than the upper value counts as the lower choice.
    bool upper = true;
    if (!stored.isEmpty()) {
        upper = stored == mode.upperValue;
        (isScreenShot ? global.shotInClassRoom : global.sendlocalFile) = upper;
    }
    m_dot->setGeometry(flipped(upper ? kUpperDot : kLowerDot));
    m_dot->show();
}

QRect ScreenShotToolView::dotFrame() const
{
    return m_dot ? flipped(m_dot->geometry()) : QRect();
}

void ScreenShotToolView::shotWholeAction()
{
    choose(true);
}

void ScreenShotToolView::shotDesktopAction()
{
    choose(false);
}

void ScreenShotToolView::choose(bool upper)
{
    // Hiding comes first, so the pop-up is already closed when the delegate acts. It also runs
    // hideEvent, which clears isEntered.
    hide();
    const Mode mode = modeFor(isScreenShot);
    // Preferences keeps the choice for the next setupOptions, while Global holds the same choice
    // as a flag; both have to change together.
    Preferences::shared().setValue(upper ? mode.upperValue : mode.lowerValue, mode.key);
    Global &global = Global::shared();
    (isScreenShot ? global.shotInClassRoom : global.sendlocalFile) = upper;
    if (m_dot)
        m_dot->setGeometry(flipped(upper ? kUpperDot : kLowerDot));
    if (!delegate)
        return;
    // The two calls have opposite senses: takeScreenshot gets true for the lower row, the one that
    // hides the window, and chooseFile gets true for the upper row, the local file.
    if (isScreenShot)
        delegate->takeScreenshot(!upper);
    else
        delegate->chooseFile(upper);
}

void ScreenShotToolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_background);
    // The inset of half a point keeps the 1 wide border inside the widget, where its outer half
    // would otherwise be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void ScreenShotToolView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    isEntered = true;
}

// Moving onto a row is not a leave, because the rows are children; only leaving the whole pop-up
// closes it.
void ScreenShotToolView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    isEntered = false;
    hide();
}

void ScreenShotToolView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden under the pointer (a choice, its file dialog) no leave may
    // come: the pointer is no longer on the pop-up, or the next leave of the
    // button would leave it up.
    isEntered = false;
}
