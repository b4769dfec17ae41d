/*
 * Keeps one progress box on screen while at least one claim remains. Callers add and remove
 * entries in a shared list, and its last living entry decides the text and the host view.
 * showLatest makes that choice, so code that edits the claims has to go on to it or to
 * finishHideView. The spinner starts in present and stops in onHidden.
 */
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
    // With no view at all (its page already gone) nothing changes.
    if (!view)
        return;
    DJLayerView *box = instance();
    // Taking out the view's own claim first keeps it to one entry and moves it to the end, where
    // it is the one shown. Request claims have another owner and stay.
    box->m_claims.removeIf([view](const Claim &c) { return c.owner == view; });
    box->m_claims.append(Claim {view, view, text});
    connect(view, &QObject::destroyed, box, &DJLayerView::viewDestroyed, Qt::UniqueConnection);
    box->showLatest();
}

QObject *DJLayerView::showRequest(const QString &text, QWidget *view)
{
    if (!view)
        return nullptr;
    auto *request = new QObject(view);
    DJLayerView *box = instance();
    box->m_claims.append(Claim {view, request, text});
    connect(view, &QObject::destroyed, box, &DJLayerView::viewDestroyed, Qt::UniqueConnection);
    box->showLatest();
    return request;
}

void DJLayerView::dismiss()
{
    DJLayerView *box = instance();
    box->m_claims.clear();
    box->finishHideView();
}

void DJLayerView::dismissFrom(QObject *view)
{
    if (!view)
        return;
    DJLayerView *box = instance();
    bool request = false;
    const auto removed = box->m_claims.removeIf([view, &request](const Claim &c) {
        if (c.owner != view)
            return false;
        // Only a claim from showRequest has an owner other than its view, so a page passed in here
        // is not scheduled for deletion.
        request = c.owner != c.view;
        return true;
    });
    // A request's claim is ended once: the object that stood for it goes.
    if (request)
        view->deleteLater();
    if (removed > 0)
        box->showLatest();
}

void DJLayerView::showLatest()
{
    m_claims.removeIf([](const Claim &c) { return c.view.isNull() || c.owner.isNull(); });
    if (m_claims.isEmpty()) {
        finishHideView();
        return;
    }
    const Claim &latest = m_claims.last();
    present(latest.text, latest.view);
}

void DJLayerView::present(const QString &text, QWidget *view)
{
    // The box moves into the view it now shows for.
    if (parentWidget() != view)
        detach();
    // showIn leaves an attached box where it is, hence the detach before it. detach does not call
    // onHidden, so the spinner is not stopped between two views.
    showIn(text, view);
    m_activityIndicator->startAnimation();
    updateLayout();
    recentre();
}

void DJLayerView::onHidden()
{
    m_activityIndicator->stopAnimation();
}

void DJLayerView::viewDestroyed(QObject *view)
{
    // The claims of the view going and of the views inside it go with it
    // (their pointers still answer); another view still waiting gets the box.
    const auto *dying = static_cast<QWidget *>(view);
    if (m_claims.removeIf(
            [dying](const Claim &c) { return c.view == dying || dying->isAncestorOf(c.view); })
        > 0)
        showLatest();
}

void DJLayerView::updateLayout()
{
    const double p = pPadding;
    const QSizeF ind = indicatorSize;
    double labelWidth = 0;
    const double h = layoutLabel(200 - 2 * p - ind.height() - 1.5 * p, &labelWidth);
    const double labelY = h != 0 ? p : 0;
    const double gap = h != 0 ? p / 3 : p;
    // Frames count y upwards from the lower-left corner, so the spinner's larger y puts it above
    // the text. With h = 24 it starts at 10 + 24 + 3.33 = 37.33 and the box is 80.67 high; without
    // text the box is 50 by 50.
    const QRectF spinner(
        (2 * p + labelWidth) / 2 - ind.width() / 2, labelY + h + gap, ind.width(), ind.height());
    m_activityIndicator->setColor(Qt::white);
    setBoxSize(QSizeF(labelWidth + 2 * p, spinner.y() + ind.height() + p + (h != 0 ? p / 3 : 0)));
    placeLabel();
    m_activityIndicator->setGeometry(toWidgetRect(spinner));
}
