#pragma once

#include "app/notices/DJActivityIndicator.h"
#include "app/notices/HudBox.h"

// The progress box a page shows while it waits for the service: the notice's
// dark box with a spinner above a short text, until the caller dismisses it.
// One shared overlay; a show while it shows only replaces the text.
//
// Main thread.
class DJLayerView : public HudBox
{
    Q_OBJECT
public:
    static void showStatus(const QString &text, QWidget *view);
    static void dismiss();
    // Dismisses the box when `view` showed it last (a request of that view
    // ended, was cancelled or went stale); another view's box stays.
    static void dismissFrom(QWidget *view);
    static DJLayerView *instance();

    bool isShowing() const { return parentWidget() != nullptr; }
    DJActivityIndicator *activityIndicator() const { return m_activityIndicator; }

    void updateLayout();

protected:
    void onHidden() override;

private:
    DJLayerView();
    void present(const QString &text, QWidget *view);

    DJActivityIndicator *m_activityIndicator = nullptr;
};
