#pragma once

#include "app/shell/BaseSubTabVC.h"
#include "app/shell/MineLeftLabel.h"

#include <QPointer>

class InforSplitVC;
class SettingSplitVc;

// The profile tab: a two-entry menu on the left ("我的资料", "设置") and the
// page of the chosen entry right of it. Both pages are made once and keep
// their state; choosing an entry only shows one and hides the other.
class MineVC : public BaseSubTabVC
{
    Q_OBJECT
public:
    explicit MineVC(QWidget *parent = nullptr);

    static constexpr int rightContentWidth = 770;

    InforSplitVC *inforVC();
    SettingSplitVc *settingVC();
    MineLeftLabel *selectLeftTipL() const { return m_selectLeftTipL; }
    // The menu entries by tag.
    QList<MineLeftLabel *> menuEntries() const { return m_entries; }

    void leftChoose(MineLeftLabel *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUI();
    void placePages();

    InforSplitVC *m_inforVC = nullptr;
    SettingSplitVc *m_settingVC = nullptr;
    QPointer<MineLeftLabel> m_selectLeftTipL;
    QList<MineLeftLabel *> m_entries;
};
