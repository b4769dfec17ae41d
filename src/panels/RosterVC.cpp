/*
 * Builds the roster panel from a header bar, a row of column titles and the list, and feeds the
 * list from the room's shared records in RoomUIGargetManager. The constructor builds the widgets
 * and then loads the students; afterwards callers use reloadStudents for the whole list or
 * updateMember for one record. Button clicks travel from the cell through the adapter's closure to
 * the panel's delegate.
 */
#include "panels/RosterVC.h"

#include "app/shell/WindowRegistry.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/PDFBaseView.h"
#include "panels/PanelRowList.h"
#include "panels/RosterAdapter.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QSet>

namespace {

// The order must follow the order in which RosterTableCellView adds its widgets to stackV, as
// nothing else ties a title to its column.
const QStringList kColumns = {QStringLiteral("学生姓名"), QStringLiteral("上下台"),
    QStringLiteral("授权"), QStringLiteral("禁言"), QStringLiteral("奖杯"), QStringLiteral("举手"),
    QStringLiteral("课堂状态")};

void fill(QWidget *w, const QColor &color)
{
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
}

} // namespace

RosterVC::RosterVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(472, 312);
    setAttribute(Qt::WA_TranslucentBackground);
    setupUI();
    reloadStudents();
}

void RosterVC::setupUI()
{
    m_root = new RosterBaseView(this);
    m_root->setGeometry(0, 0, 472, 312);
    m_root->setStyleSheet(
        QStringLiteral("RosterBaseView { background: #444547; border-radius: 8px; }"));
    // Makes the widget paint the background given in its style sheet. The panel itself is
    // translucent, so the rounded corners come from this card.
    m_root->setAttribute(Qt::WA_StyledBackground);

    headerBar = new QWidget(m_root);
    headerBar->setGeometry(0, 0, 472, 32);
    closeBtn = new QPushButton(headerBar);
    closeBtn->setFlat(true);
    closeBtn->setIcon(QIcon(QStringLiteral(":/images/videoClose.png")));
    closeBtn->setIconSize(QSize(11, 11));
    closeBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    closeBtn->setGeometry(472 - 19 - 11, 8, 11, 11);
    connect(closeBtn, &QPushButton::clicked, this, &RosterVC::closeAction);
    titleLabel = new AlimentTextF(headerBar);
    QFont f = titleLabel->font();
    f.setPixelSize(13);
    titleLabel->setFont(f);
    titleLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    titleLabel->setHorizontalAlignment(Qt::AlignHCenter);
    titleLabel->setText(QStringLiteral("学员名册"));
    // 115 is left free on both sides, so the 242 wide title is centred in the 472 wide bar.
    titleLabel->setGeometry(115, 0, 472 - 230, 32);

    titleStackV = new QWidget(m_root);
    titleStackV->setGeometry(0, 32, 472, 39);
    fill(titleStackV, QColor(0x3B, 0x3C, 0x3E));
    auto *titles = new QHBoxLayout(titleStackV);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(10);
    for (const QString &text : kColumns) {
        auto *l = new AlimentTextF(titleStackV);
        l->setHorizontalAlignment(Qt::AlignHCenter);
        l->setTextColor(QColor(0x66, 0x66, 0x66));
        l->setText(text);
        l->setMinimumWidth(50);
        l->setFixedHeight(25);
        titles->addWidget(l, 1, Qt::AlignVCenter);
    }

    tableView = new PanelRowList(QColor(0x44, 0x45, 0x47), m_root);
    // The list starts at 71 and is 241 high, enough for six rows of 39 with 7 left over.
    tableView->setGeometry(0, 32 + 39, 472, 312 - 32 - 39);
    adapter = new RosterAdapter(tableView);
    // The closure holds a QPointer, which turns null when the panel is destroyed, so a click
    // arriving later ends at the check. delegate is read at click time and may be set after
    // construction.
    QPointer<RosterVC> guard(this);
    adapter->closure
        = [guard](QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) {
              consoleLog(QStringLiteral("btn.tag") + button->property("tag").toString());
              if (!guard || !guard->delegate)
                  return;
              guard->delegate->handleRosterButton(button, member);
          };
}

QStringList RosterVC::columnTitles() const
{
    return kColumns;
}

void RosterVC::reloadStudents()
{
    if (!adapter)
        return;
    adapter->setStudents(MemberRecordRules::students(RoomUIGargetManager::shared().memStatusList));
    adapter->sortAndReload();
}

void RosterVC::updateMember(const QString &uid, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (!adapter)
        return;
    const QList<MemberRecordRules::Record> students
        = MemberRecordRules::students(RoomUIGargetManager::shared().memStatusList);
    // Compares which records are shown, by address and without order, because the adapter sorts
    // its own rows. Rows A, B against room B, A count as equal; a new record object under an old
    // uid does not.
    const auto rowsOf = [](const QList<MemberRecordRules::Record> &records) {
        QSet<ClientMemberStatus *> set;
        for (const auto &r : records)
            set.insert(r.get());
        return set;
    };
    // An arrival or a replaced record: the rows follow the room, then the
    // update sorts and shows them once.
    if (rowsOf(students) != rowsOf(adapter->items))
        adapter->setStudents(students);
    adapter->updateMember(uid, member);
}

void RosterVC::closeAction()
{
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::Roster))
        w->close();
}
