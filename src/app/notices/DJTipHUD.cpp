#include "app/notices/DJTipHUD.h"

namespace {
int g_msPerSecond = 1000;
}

DJTipHUD::DJTipHUD()
    : HudBox(QSizeF(0, 0))
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &DJTipHUD::finishHideView);
}

DJTipHUD *DJTipHUD::instance()
{
    return sharedBox<DJTipHUD>([] { return new DJTipHUD; });
}

void DJTipHUD::showStatus(const QString &text, QWidget *view)
{
    instance()->present(text, view, std::nullopt);
}

void DJTipHUD::showStatus(const QString &text, QWidget *view, int duration)
{
    instance()->present(text, view, duration);
}

void DJTipHUD::showInstead(const QString &text, QWidget *view, int duration)
{
    if (instance()->displaying())
        dismiss();
    showStatus(text, view, duration);
}

void DJTipHUD::dismiss()
{
    instance()->finishHideView();
}

int DJTipHUD::durationFor(const QString &text, std::optional<int> shortDuration)
{
    const qsizetype length = text.size(); // UTF-16 code units
    if (length >= 30)
        return 6;
    if (length >= 20)
        return 4;
    return shortDuration.value_or(2);
}

void DJTipHUD::setMillisecondsPerSecond(int ms)
{
    g_msPerSecond = ms > 0 ? ms : 1000;
}

void DJTipHUD::present(const QString &text, QWidget *view, std::optional<int> duration)
{
    if (m_displaying)
        return;
    // No host (a page already gone): show nothing, stay free for the next.
    if (!showIn(text, view))
        return;
    m_displaying = true;
    updateLayout();
    recentre();
    m_duration = durationFor(text, duration);
    m_hideTimer.start(std::max(0, m_duration) * g_msPerSecond);
}

void DJTipHUD::onHidden()
{
    m_hideTimer.stop();
    m_displaying = false;
    m_duration = 0;
}

void DJTipHUD::updateLayout()
{
    const double p = pPadding;
    const double ih = indicatorSize.height();
    double labelWidth = 0;
    const double h = layoutLabel(200 - 2 * p - ih - 1.5 * p, &labelWidth);
    const double y = h != 0 ? p : 0;
    const double height = h != 0 ? y + h + p / 3 + ih + p + p / 3 : p + ih + p;
    setBoxSize(QSizeF(labelWidth + 2 * p, height));
    placeLabel();
}
