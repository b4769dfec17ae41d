#pragma once

#include "settings/devicecheck/MouseEnterBtn.h"
#include "settings/devicecheck/SettingTableView.h"
#include "settings/model/DeviceCheckReport.h"

#include <QWidget>
#include <functional>

// The first step of the device check: six facts about the computer and
// "下一步". It measures nothing and cannot fail.
class SettingSystemCheckView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingSystemCheckView(QWidget *parent = nullptr);

    std::function<void()> nextBtnCallBack;

    // The system step always passes: its facts are only collected.
    bool checkResult = true;
    QString checkResultReason = QStringLiteral("正常");
    QString localIP = QStringLiteral("无网络连接");
    QString osStr = QStringLiteral("macOS");
    std::optional<QVariantMap> hadrInDic;

    SettingTableView *tableView = nullptr;
    MouseEnterBtn *nextBtn = nullptr;
    SettingTableAdapter *adapter = nullptr;
    QList<SettingSytemModel> modelArr() const { return adapter->items(); }

    SystemCheckFacts facts() const;

private:
    void collectSystemInfo();
    void buildRows();
    void nextAction();
};
