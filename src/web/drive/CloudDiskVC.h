#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "web/drive/CloudDriveStrip.h"

// The main window's cloud-drive tab: the drive's strip beside the left bar;
// a file opened on either page opens in the preview window.
//
// Main thread.
class CloudDiskVC : public BaseSubTabVC
{
    Q_OBJECT
public:
    explicit CloudDiskVC(QWidget *parent = nullptr);

    CloudDriveStrip *strip() const { return m_strip; }
    FileWebView *wkView() const { return m_strip->wkView(); }
    FileWebView *rightWkView() const { return m_strip->rightWkView(); }
    CloudTopTabView *topTapBar() const { return m_strip->topTapBar(); }
    int scrollOffset() const { return m_strip->scrollOffset(); }

    static QString resourceAddress();
    static QString reportAddress();

    void didChooseTab(int tag) { m_strip->didChooseTab(tag); }
    void refreshAction() { m_strip->reload(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CloudDriveStrip *m_strip = nullptr;
};
