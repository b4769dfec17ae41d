#include "app/notices/DJLayerView.h"

DJLayerView::DJLayerView()
    : HudBox(QSizeF(30, 30))
{
    m_activityIndicator = new DJActivityIndicator(this);
}

DJLayerView *DJLayerView::instance()
{
    return sharedBox<DJLayerView>([] { return new DJLayerView; });
}

void DJLayerView::showStatus(const QString &text, QWidget *view)
{
    instance()->present(text, view);
}

void DJLayerView::dismiss()
{
    instance()->finishHideView();
}

void DJLayerView::dismissFrom(QWidget *view)
{
    DJLayerView *box = instance();
    if (view && box->isShowing() && box->parentView() == view)
        box->finishHideView();
}

void DJLayerView::present(const QString &text, QWidget *view)
{
    // A box still showing stays in its view and is re-centred on the new one;
    // with no view at all (its page already gone) nothing changes.
    if (!showIn(text, view))
        return;
    m_activityIndicator->startAnimation();
    updateLayout();
    recentre();
}

void DJLayerView::onHidden()
{
    m_activityIndicator->stopAnimation();
}

void DJLayerView::updateLayout()
{
    const double p = pPadding;
    const QSizeF ind = indicatorSize;
    double labelWidth = 0;
    const double h = layoutLabel(200 - 2 * p - ind.height() - 1.5 * p, &labelWidth);
    const double labelY = h != 0 ? p : 0;
    const double gap = h != 0 ? p / 3 : p;
    const QRectF spinner(
        (2 * p + labelWidth) / 2 - ind.width() / 2, labelY + h + gap, ind.width(), ind.height());
    m_activityIndicator->setColor(Qt::white);
    setBoxSize(QSizeF(labelWidth + 2 * p, spinner.y() + ind.height() + p + (h != 0 ? p / 3 : 0)));
    placeLabel();
    m_activityIndicator->setGeometry(toWidgetRect(spinner));
}
