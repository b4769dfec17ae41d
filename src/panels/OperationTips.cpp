/*
 * Shows short text pills over a host widget and removes them together when a timer runs out.
 * showTip builds the layer if needed, attaches it to the host, adds a pill and restarts the timer;
 * the timeout runs clearAllTips, whose fade ends in removeAllTips. One layer serves whichever host
 * asked last, so pills still showing move to that host. The widgets are held in QPointers because
 * a host that is destroyed takes the attached layer with it.
 */
#include "panels/OperationTips.h"

#include "app/helpers/SuggestedTextSize.h"
#include "app/notices/DJTipHUD.h"
#include "panels/LayerStack.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

OperationTips &OperationTips::shared()
{
    // Created on first use and never deleted, so its destructor does not run during static
    // destruction at exit.
    static auto *instance = new OperationTips;
    return *instance;
}

OperationTips::OperationTips()
{
    m_clearTimer.setSingleShot(true);
    m_clearTimer.setInterval(3000);
    connect(&m_clearTimer, &QTimer::timeout, this, &OperationTips::clearAllTips);
}

void OperationTips::setTiming(int clearAfterMs, int fadeMs)
{
    // The fade length is read when a fade starts, so a fade already running keeps its own.
    m_clearTimer.setInterval(clearAfterMs);
    m_fadeMs = fadeMs;
}

void OperationTips::ensureLayer()
{
    if (m_baseV)
        return;
    // The layer goes with its host; a later tip builds a new one.
    m_baseV = new QWidget;
    m_baseV->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The effect covers the layer and its children, so animating this one opacity fades all the
    // pills at once.
    m_baseV->setGraphicsEffect(new QGraphicsOpacityEffect(m_baseV));
    m_stackV = new QWidget(m_baseV);
    auto *column = new QVBoxLayout(m_stackV);
    column->setSpacing(10);
    column->setContentsMargins(0, 0, 0, 0);
    m_supV = nullptr;
    m_tipsV.clear();
}

void OperationTips::showTip(const QString &text, QWidget *host)
{
    if (!host)
        return;
    ensureLayer();
    // A tip during the fade keeps the layer: the fade is called off.
    if (m_fade) {
        // Stopping before the end does not emit finished, so removeAllTips is not run and the
        // older pills stay, back at full opacity beside the new one.
        m_fade->stop();
        delete m_fade;
    }
    static_cast<QGraphicsOpacityEffect *>(m_baseV->graphicsEffect())->setOpacity(1);
    if (m_baseV->parentWidget() != host)
        m_baseV->setParent(host);
    if (!m_supV || m_supV != host)
        m_baseV->setGeometry(host->rect());
    m_supV = host;
    // setParent hides a widget, so the layer has to be shown again after a change of host.
    m_baseV->show();
    m_baseV->raise();
    LayerStack::setLayer(m_baseV, LayerStack::kNoticeLayer);

    QFont font = host->font();
    font.setPixelSize(14);
    const QSizeF size = suggestedTextSize(text, font, 10000, 10000);
    auto *tip = new QPushButton(text, m_stackV);
    tip->setFont(font);
    tip->setFlat(true);
    tip->setFocusPolicy(Qt::NoFocus);
    // The extra 80 leaves 40 on each side of the text: a text 100 wide gives a pill 180 wide. The
    // height of 32 is twice the border radius, which makes the ends half circles.
    tip->setFixedSize(int(size.width()) + 80, 32);
    tip->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px;"
                                      " background: black; color: #8F8F8F; }"));
    static_cast<QVBoxLayout *>(m_stackV->layout())->addWidget(tip, 0, Qt::AlignHCenter);
    tip->show(); // measured with the stack now, not at the layout's next turn
    m_tipsV.append(tip);
    // The notice box keeps itself on top: the tips move clear of it.
    DJTipHUD::instance()->installEventFilter(this);
    placeStack();
    // Starting a running timer begins its wait again. At 3000 ms, tips added at 0 s and 2 s both
    // start to fade at 5 s.
    m_clearTimer.start();
}

void OperationTips::placeStack()
{
    if (!m_baseV || !m_stackV)
        return;
    // The layout must take in a newly added pill first, or adjustSize would work from the old size
    // hint.
    m_stackV->layout()->activate();
    m_stackV->adjustSize();
    QRect stack(QPoint(), m_stackV->size());
    stack.moveCenter(m_baseV->rect().center());
    // Centred, unless a notice shows there, in this window: then just above
    // it, so that neither hides the other.
    const DJTipHUD *hud = DJTipHUD::instance();
    if (hud && hud->isVisible() && m_baseV->isVisible() && hud->window() == m_baseV->window()) {
        // The box and the layer may have different parents, so the box's corner goes through
        // global coordinates into the layer's own, where the stack is placed.
        const QRect box(m_baseV->mapFromGlobal(hud->mapToGlobal(QPoint())), hud->size());
        if (box.intersects(stack))
            stack.moveBottom(box.top() - 10);
    }
    m_stackV->setGeometry(stack);
}

bool OperationTips::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DJTipHUD::instance() && !m_tipsV.isEmpty()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            placeStack();
            break;
        default:
            break;
        }
    }
    // The base filter lets the event through, so the notice box still handles it.
    return QObject::eventFilter(watched, event);
}

void OperationTips::clearAllTips()
{
    // A direct call may come before the timeout; without the stop the timer would fire later and
    // start a second clearing.
    m_clearTimer.stop();
    if (!m_baseV)
        return;
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_baseV->graphicsEffect());
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(m_fadeMs);
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        m_fade->deleteLater();
        removeAllTips();
    });
    m_fade->start();
}

void OperationTips::removeAllTips()
{
    for (const QPointer<QPushButton> &tip : std::as_const(m_tipsV))
        delete tip.data();
    m_tipsV.clear();
    if (m_baseV) {
        m_baseV->hide();
        // Detached, the layer no longer dies with the host, and the next showTip can reuse it.
        m_baseV->setParent(nullptr);
    }
    m_supV = nullptr;
}

QList<QPushButton *> OperationTips::tipsV() const
{
    QList<QPushButton *> list;
    for (const QPointer<QPushButton> &tip : m_tipsV)
        if (tip)
            list.append(tip);
    return list;
}

bool OperationTips::isFading() const
{
    // A finished animation lingers until deleteLater takes effect, so a non-null pointer alone
    // does not mean a fade is running.
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}
