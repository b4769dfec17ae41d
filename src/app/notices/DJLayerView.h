#pragma once

#include "app/notices/DJActivityIndicator.h"
#include "app/notices/HudBox.h"

#include <QList>
#include <QPointer>

// The progress box a page shows while it waits for the service: the notice's
// dark box with a spinner above a short text, until the caller dismisses it.
// Each view that shows a status holds its own claim on the one box: the box
// shows the latest claim's text over its view, and while any claim remains;
// when the shown claim goes, the one before it comes back. A view's claim
// goes with its dismissFrom or with the view.
//
// Main thread.
class DJLayerView : public HudBox
{
    Q_OBJECT
public:
    // Claims the box for `view` with `text`; a view that holds a claim
    // already gets the new text and becomes the latest. No view, no claim.
    static void showStatus(const QString &text, QWidget *view);
    // Claims the box over `view` for one request, apart from the view's own
    // claim and from its other requests: only dismissFrom(the answer) ends
    // it. The answer lives no longer than the view.
    static QObject *showRequest(const QString &text, QWidget *view);
    // Drops every claim (the program's start and tests).
    static void dismiss();
    // Drops the claim of `view` (a request of that view ended, was cancelled
    // or went stale), or the one request's claim showRequest answered;
    // other claims stay.
    static void dismissFrom(QObject *view);
    static DJLayerView *instance();

    bool isShowing() const { return parentWidget() != nullptr; }
    DJActivityIndicator *activityIndicator() const { return m_activityIndicator; }

    void updateLayout();

protected:
    void onHidden() override;

private:
    struct Claim
    {
        QPointer<QWidget> view;
        QPointer<QObject> owner; // the view, or one request of it
        QString text;
    };

    DJLayerView();
    // Shows the latest claim still alive, or hides the box without one.
    void showLatest();
    // A view that claimed the box is on its way out, its children not yet.
    void viewDestroyed(QObject *view);
    void present(const QString &text, QWidget *view);

    DJActivityIndicator *m_activityIndicator = nullptr;
    QList<Claim> m_claims; // oldest first
};
