/*
 * Shows facts about the computer as soon as the page is built and waits for the next button. The
 * constructor collects the facts first and then builds the rows, because buildRows() reads the
 * fields that collectSystemInfo() fills. The rows reach the list through the adapter, and facts()
 * hands the collected values to the report.
 */
#include "settings/devicecheck/SettingSystemCheckView.h"

#include "platform/sysinfo/HardInfor.h"
#include "settings/devicecheck/DeviceCheckStep.h"
#include "settings/model/IPAdressTool.h"

SettingSystemCheckView::SettingSystemCheckView(QWidget *parent)
    : QWidget(parent)
{
    DeviceCheckStep::setUpPage(this);

    tableView = new SettingTableView(this);
    tableView->setGeometry(0, 0, 500, 370);
    nextBtn = new MouseEnterBtn(QStringLiteral("下一步"), this);
    nextBtn->setObjectName(QStringLiteral("systemNextBtn"));
    nextBtn->setGeometry(500 / 2 - 35, 420 - 10 - 30, 100, 30);
    connect(nextBtn, &QPushButton::clicked, this, &SettingSystemCheckView::nextAction);

    adapter = new SettingTableAdapter(tableView->tableView);
    collectSystemInfo();
    buildRows();
}

void SettingSystemCheckView::collectSystemInfo()
{
    localIP = IPAdressTool::sharedInstance().getDeviceIPAddresses();
    osStr = HardInfor::shared().macOSVersionText();
    hadrInDic = HardInfor::shared().hardwareSummary();
}

void SettingSystemCheckView::buildRows()
{
    // Falls back when the summary or the key is missing or the text is blank: a "mem" of only
    // spaces is trimmed to nothing and shows "8G".
    auto entry = [this](const QString &key, const QString &fallback) {
        const QString value = hadrInDic ? hadrInDic->value(key).toString().trimmed() : QString();
        return value.isEmpty() ? fallback : value;
    };
    const QList<QMap<QString, QString>> rows {
        {{"left", QStringLiteral("操作系统:")}, {"right", osStr}},
        {{"left", QStringLiteral("处理器(CPU):")}, {"right", entry("name", "IntelR")}},
        {{"left", QStringLiteral("内存:")}, {"right", entry("mem", "8G")}},
        {{"left", QStringLiteral("本地IP地址:")}, {"right", localIP}},
        {{"left", QStringLiteral("网络延时:")}, {"right", QStringLiteral("0ms")}},
        {{"left", QStringLiteral("丢包率:")}, {"right", QStringLiteral("0%")}},
    };
    QList<SettingSytemModel> models;
    for (const auto &row : rows)
        models.append(SettingSytemModel(row));
    adapter->setItems(models);
}

void SettingSystemCheckView::nextAction()
{
    if (nextBtnCallBack)
        nextBtnCallBack();
}

SystemCheckFacts SettingSystemCheckView::facts() const
{
    // hadrInDic goes out as it was collected, so the fallbacks "IntelR" and "8G" appear in the
    // list but not here.
    return {checkResult, checkResultReason, localIP, osStr, hadrInDic};
}
