/*
 * Holds the hosting, layout and painting that the notice boxes share. showIn takes the text and
 * attaches the box to a host, whose events it then filters to stay centred and on top. A subclass
 * then calls layoutLabel, setBoxSize and placeLabel in that order, and recentre to apply the size.
 * Leaving the host goes through detach; finishHideView adds the onHidden hook for the subclass to
 * reset its state.
 */
#include "app/notices/HudBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

HudBox::HudBox(QSizeF indicator)
    : ClickShield(nullptr)
    , indicatorSize(indicator)
{
    setSwallowsWheel(false);
    // Qt paints no background of its own, so the host shows through outside the rounded corners.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    m_label = new QLabel(this);
    QFont font = m_label->font();
    font.setPixelSize(13);
    m_label->setFont(font);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // Clicks on the text reach the box itself instead of stopping at the label.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.85f));
    m_label->setPalette(pal);
    m_label->setAutoFillBackground(false);
}

double HudBox::heightForString(const QString &text, const QFont &font, double width)
{
    if (text.isEmpty())
        return 0;
    // Lines break at word boundaries, or anywhere in a word too long for one.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read and the next line created, since it
        // decides how much text this line takes.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::ceil(height);
}

QRectF HudBox::getCenterWithinRect(const QRectF &rect, double scale) const
{
    // A box of 100 by 50 in a host of 800 by 600 lands at (350, 275), before pOffset is added.
    const QSizeF size = m_pSize * scale;
    const QPointF origin(pOffset.x() + (rect.width() / 2 - size.width() / 2),
        pOffset.y() + (rect.height() / 2 - size.height() / 2));
    return {origin, size};
}

bool HudBox::showIn(const QString &text, QWidget *view)
{
    if (!view)
        return false;
    m_parentView = view;
    m_label->setText(text);
    attachTo(view);
    return true;
}

void HudBox::attachTo(QWidget *host)
{
    // An attached box stays in its host; a caller that wants it elsewhere has to detach it first.
    if (m_host)
        return;
    setParent(host);
    m_host = host;
    host->installEventFilter(this);
    connect(host, &QObject::destroyed, this, &HudBox::hostDestroyed, Qt::UniqueConnection);
    // setParent leaves a widget hidden, so it has to be shown again after each move.
    show();
    raise();
}

void HudBox::detach()
{
    if (m_host) {
        m_host->removeEventFilter(this);
        disconnect(m_host, &QObject::destroyed, this, &HudBox::hostDestroyed);
    }
    m_host = nullptr;
    m_parentView = nullptr;
    hide();
    // Without a parent the box is no longer among the host's children and is not deleted with
    // them.
    if (parentWidget())
        setParent(nullptr);
}

void HudBox::finishHideView()
{
    // The hook runs after the box has left its host, so a subclass finds no parent there. Calling
    // detach alone skips the hook.
    detach();
    onHidden();
}

void HudBox::hostDestroyed(QObject *)
{
    // A host emits destroyed() before it deletes its children: step out so
    // the shared box outlives the view that showed it last. The dying host
    // needs no unhooking.
    m_host = nullptr;
    finishHideView();
}

void HudBox::recentre()
{
    const QWidget *ref = m_parentView ? m_parentView.data() : nullptr;
    const QRectF frame = ref ? QRectF(QPointF(0, 0), QSizeF(ref->size())) : QRectF();
    setGeometry(getCenterWithinRect(frame, 1).toRect());
}

double HudBox::layoutLabel(double maxLabelHeight, double *labelWidth)
{
    const double p = pPadding;
    const QString text = m_label->text();
    const QFont font = m_label->font();
    const double maxWidth = 250 - 2 * p;
    const double oneLine = QFontMetricsF(font).horizontalAdvance(text) + 5;
    // Height is measured at the full width of 230, plus 8 of slack, and then capped, so a very
    // long text is cut off rather than growing the box without limit.
    double height = text.isEmpty() ? 0 : heightForString(text, font, maxWidth) + 8;
    height = std::min(height, maxLabelHeight);
    // A text 80 wide with its slack gets a label of 80, one of 400 is held to 230 and wraps. The
    // indicator's width is the lower bound.
    const double width = std::min(maxWidth, std::max(oneLine, indicatorSize.width()));
    m_labelFrame = QRectF(p, height != 0 ? p : 0, width, height);
    *labelWidth = width;
    return height;
}

QRect HudBox::toWidgetRect(const QRectF &frame) const
{
    // Turns a y measured from the bottom into Qt's y from the top: in a box 80 high, a frame at y
    // 10 with height 24 gets top 46. setBoxSize has to come first, as the flip uses the box
    // height.
    const double top = m_pSize.height() - frame.y() - frame.height();
    return QRectF(frame.x(), top, frame.width(), frame.height()).toRect();
}

void HudBox::placeLabel()
{
    m_label->setGeometry(toWidgetRect(m_labelFrame));
}

void HudBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 15, 15);
    painter.fillPath(path, QColor::fromRgbF(0.05f, 0.05f, 0.05f, 0.8f));
}

bool HudBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box keeps its place in the host when the host is resized, and
    // stays above views the host gains while it shows.
    if (watched == m_host && event->type() == QEvent::Resize)
        recentre();
    if (watched == m_host && event->type() == QEvent::ChildAdded)
        raise();
    // The event is only observed here; the host still handles it.
    return QWidget::eventFilter(watched, event);
}
