#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "clouddrive/CloudDriveStrip.h"

// The main window's cloud-drive tab: the drive's strip beside the left bar;
// a file opened on either page opens in the preview window.
//
// Main thread.
class CloudDiskVC : public BaseSubTabVC
{
    Q_OBJECT
public:
    explicit CloudDiskVC(QWidget *parent = nullptr);

    // Made when the tab first shows (or is first asked for): the main
    // window makes every tab at login, the pages need not load before.
    CloudDriveStrip *strip();
    FileWebView *wkView() { return strip()->wkView(); }
    FileWebView *rightWkView() { return strip()->rightWkView(); }
    CloudTopTabView *topTapBar() { return strip()->topTapBar(); }
    int scrollOffset() { return strip()->scrollOffset(); }

    static QString resourceAddress();
    static QString reportAddress();

    void didChooseTab(int tag) { strip()->didChooseTab(tag); }
    void refreshAction() { strip()->reload(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CloudDriveStrip *m_strip = nullptr;
};
