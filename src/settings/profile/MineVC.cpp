/*
 * Runs the profile tab: a click on a menu entry goes to leftChoose, which moves the selection mark
 * and switches the visible page. The entry's "tag" property links it to its page. setupUI creates
 * both pages, and placePages gives them the same rectangle at setup and after each resize, so the
 * hidden page is already in place when it is shown.
 */
#include "settings/profile/MineVC.h"

#include "app/controls/TextLabel.h"
#include "app/shell/MineLeftLabel.h"
#include "settings/profile/InforSplitVC.h"
#include "settings/profile/SettingSplitVc.h"

#include <QLabel>

namespace {
// Menu: 70 from the left, 30 below the top, one 40-point entry under the other.
constexpr int kMenuLeft = 70;
constexpr int kMenuTop = 30;
constexpr int kEntryHeight = 40;
// What is left of the main content after the page's 770 and the left margin, so the page is
// exactly rightContentWidth wide when the tab has the main content's width.
constexpr int kMenuWidth = BaseSubTabVC::mainContentWidth - MineVC::rightContentWidth - kMenuLeft;
} // namespace

MineVC::MineVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    titleLabel()->setText(QStringLiteral("个人信息"));
    setupUI();
}

InforSplitVC *MineVC::inforVC()
{
    if (!m_inforVC)
        m_inforVC = new InforSplitVC(this);
    return m_inforVC;
}

SettingSplitVc *MineVC::settingVC()
{
    if (!m_settingVC)
        m_settingVC = new SettingSplitVc(this);
    return m_settingVC;
}

void MineVC::setupUI()
{
    const struct
    {
        const char *image;
        QString text;
    } entries[]
        = {{"mineInforLeft", QStringLiteral("我的资料")}, {"setting", QStringLiteral("设置")}};
    for (int tag = 0; tag < 2; ++tag) {
        auto *entry = new MineLeftLabel(this);
        // Entry 0 lies at y 30 and entry 1 at y 70.
        entry->setGeometry(kMenuLeft, kMenuTop + kEntryHeight * tag, kMenuWidth, kEntryHeight);
        entry->leftLogo()->setPixmap(
            QPixmap(QStringLiteral(":/images/%1.png").arg(QLatin1String(entries[tag].image))));
        entry->contentL()->setText(entries[tag].text);
        // The tag is the index in entries; leftChoose switches on it, so a reordered or added
        // entry needs its case changed there too.
        entry->setProperty("tag", tag);
        connect(entry, &QPushButton::clicked, this, [this, entry] { leftChoose(entry); });
        m_entries.append(entry);
    }
    // The starting state is set by hand and must agree with the pages shown below: the first entry
    // marked, its page visible.
    m_selectLeftTipL = m_entries.first();
    m_selectLeftTipL->isSelected = true;
    m_selectLeftTipL->updateSelection();

    inforVC()->show();
    settingVC()->hide();
    placePages();
}

void MineVC::placePages()
{
    const QRect page(
        kMenuLeft + kMenuWidth, kMenuTop, width() - kMenuLeft - kMenuWidth, height() - kMenuTop);
    // The members are tested directly, as the getters would create a page just to place it; a
    // resize may come before the pages exist.
    if (m_inforVC)
        m_inforVC->setGeometry(page);
    if (m_settingVC)
        m_settingVC->setGeometry(page);
}

void MineVC::resizeEvent(QResizeEvent *event)
{
    BaseSubTabVC::resizeEvent(event);
    placePages();
}

void MineVC::leftChoose(MineLeftLabel *sender)
{
    if (!sender)
        return;
    // The old entry is cleared before the new one is marked, so choosing the current entry again
    // still ends with it selected.
    if (m_selectLeftTipL) {
        m_selectLeftTipL->isSelected = false;
        m_selectLeftTipL->updateSelection();
    }
    sender->isSelected = true;
    sender->updateSelection();
    m_selectLeftTipL = sender;
    switch (sender->property("tag").toInt()) {
    case 0:
        inforVC()->show();
        settingVC()->hide();
        break;
    case 1:
        inforVC()->hide();
        settingVC()->show();
        break;
    default:
        break;
    }
}
