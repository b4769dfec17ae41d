/*
 * Fills the lianmai list with one row per student, or a notice when there are none. setItems()
 * takes the students and reloadData() puts them into rows, each configured from its member's name,
 * remaining time and connection status. While the order is held, new lists are fitted to the
 * places already shown, and the room's own order waits in m_roomOrder for orderReleased(). A click
 * goes from the row to its delegate, the adapter, and from there to closure.
 */
#include "panels/LianmaiTableAdapter.h"

#include "app/controls/CloseButton.h"
#include "core/DateHelper.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/PanelRowList.h"

#include <QEvent>
#include <algorithm>
#include <utility>

namespace {

const QColor kText(0xCC, 0xCC, 0xCC);
const QString kNoState = QStringLiteral("未进入");

AlimentTextF *label(QWidget *parent, const QString &text, int fontPx)
{
    auto *l = new AlimentTextF(parent);
    l->setHorizontalAlignment(Qt::AlignHCenter);
    // These labels show student names; as plain text, angle brackets in a name appear as typed.
    l->setTextFormat(Qt::PlainText);
    l->setTextColor(kText);
    QFont f = l->font();
    f.setPixelSize(fontPx);
    l->setFont(f);
    l->setText(text);
    return l;
}

// The text's own width, but not under the minimum: with a least of 50, a hint of 72 gives 72 and a
// hint of 30 gives 50.
int widthOf(QWidget *w, int least)
{
    return qMax(least, w->sizeHint().width());
}

} // namespace

LianmaiTableCellView::LianmaiTableCellView(QWidget *parent)
    : QWidget(parent)
    , bgView(new QWidget(this))
    , nameLabel(label(bgView, QStringLiteral("学生"), 12))
    , timeLabel(label(bgView, QStringLiteral("剩余时间:"), 12))
    , stateLabel(label(bgView, kNoState, 12))
    , actionButton(new QPushButton(bgView))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x31, 0x33, 0x38));
    setPalette(palette);
    bgView->setAttribute(Qt::WA_StyledBackground);
    bgView->setStyleSheet(QStringLiteral(
        "QWidget#bar { background: #3B3E44; border: 1px solid #212327; border-radius: 2px; }"));
    // The style sheet's selector matches this name, which keeps the border and background off the
    // labels inside.
    bgView->setObjectName(QStringLiteral("bar"));
    actionButton->setFlat(true);
    actionButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #D6C398; border-radius: 4px; font-size: 12px; "
                       "color: black; padding: 0 8px; }"));
    actionButton->setCursor(Qt::PointingHandCursor);
    // A row can be given another student between press and release, so the member shown at the
    // press is remembered for the click.
    connect(actionButton, &QPushButton::pressed, this, [this] { m_pressedModel = viewModel; });
    connect(actionButton, &QPushButton::clicked, this, &LianmaiTableCellView::lianmaiBtnAction);
}

void LianmaiTableCellView::resizeEvent(QResizeEvent *)
{
    bgView->setGeometry(0, 2, width(), 36);
    const int cy = 18 - 12;
    nameLabel->setGeometry(5, cy, widthOf(nameLabel, 50), 25);
    // QRect::right() is one less than the true edge, hence the + 1: a name 50 wide at x = 5 has
    // right() 54, and the time starts at 65.
    timeLabel->setGeometry(nameLabel->geometry().right() + 1 + 10, cy, widthOf(timeLabel, 80), 25);
    const int buttonW = widthOf(actionButton, 50);
    // Button and state are placed from the right edge: in a row 400 wide, a 50-wide button starts
    // at 340 and a 60-wide state at 340 - 30 - 60 = 250.
    actionButton->setGeometry(width() - 10 - buttonW, cy, buttonW, 25);
    const int stateW = widthOf(stateLabel, 60);
    stateLabel->setGeometry(actionButton->x() - 30 - stateW, cy, stateW, 25);
}

void LianmaiTableCellView::configure()
{
    if (!viewModel)
        return;
    // A student without a name is called "学生", never the placeholder.
    nameLabel->setText(viewModel->userName.value_or(QStringLiteral("学生")));
    const auto &state = viewModel->studyHubMsg;
    // -1 means no limit, and lower values are shown as bare seconds in red. From 0 up it is a
    // duration, red through 60 and in the normal colour from 61; a student without a state counts
    // as 0.
    const qint64 t = state ? state->props().remainingtime() : 0;
    if (t == -1) {
        timeLabel->setText(QStringLiteral("剩余答疑时间:不限制"));
        timeLabel->setTextColor(kText);
    } else if (t < -1) {
        timeLabel->setText(QString::number(t) + QStringLiteral("秒"));
        timeLabel->setTextColor(Qt::red);
    } else {
        timeLabel->setText(QStringLiteral("剩余答疑时间:") + DateHelper::formatDuration(t));
        timeLabel->setTextColor(t < 61 ? QColor(Qt::red) : kText);
    }
    // Every state is written, so a row reused for another student never
    // keeps the previous one's.
    const auto status = state ? state->props().status() : ProtoMsg::MIC_CONNECTION_STATUS_INVALID;
    switch (status) {
    case ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED:
        stateLabel->setText(QStringLiteral("已连麦"));
        stateLabel->setTextColor(QColor(0x37, 0xCC, 0x93));
        actionButton->setText(QStringLiteral("断开"));
        break;
    case ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED:
        stateLabel->setText(QStringLiteral("未连麦"));
        stateLabel->setTextColor(Qt::red);
        actionButton->setText(QStringLiteral("连麦"));
        break;
    case ProtoMsg::MIC_CONNECTION_STATUS_REQUESTING:
        showRequesting();
        break;
    default:
        // No lianmai state known: nothing said of it, and no button that
        // could not act.
        stateLabel->setText(QString());
        stateLabel->setTextColor(kText);
        actionButton->setText(QString());
        break;
    }
    // The same three statuses that give the button a text above; a new case there has to be added
    // here too.
    actionButton->setVisible(status == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED
        || status == ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED
        || status == ProtoMsg::MIC_CONNECTION_STATUS_REQUESTING);
    // New texts change the widths without a resize of the row, so the layout is run by hand; it
    // doesn't use its event, so null will do.
    resizeEvent(nullptr);
}

void LianmaiTableCellView::showRequesting()
{
    stateLabel->setText(QStringLiteral("连麦申请中"));
    stateLabel->setTextColor(kText);
    actionButton->setText(QStringLiteral("取消"));
}

void LianmaiTableCellView::lianmaiBtnAction()
{
    const auto pressed = std::exchange(m_pressedModel, {});
    // The row now shows someone else: the click still goes out for the member pressed, and the
    // row's texts are left alone because they belong to the new one.
    if (pressed && pressed != viewModel) {
        if (delegate)
            delegate->lianmaiButtonClicked(actionButton, pressed);
        return;
    }
    // Shows the request at once, before the member's status changes. This comes before the
    // delegate call, so a refresh made during that call has the last word; the next configure()
    // writes the actual status again.
    if (viewModel && viewModel->studyHubMsg
        && viewModel->studyHubMsg->props().status()
            == ProtoMsg::MIC_CONNECTION_STATUS_DISCONNECTED) {
        showRequesting();
        resizeEvent(nullptr);
    }
    if (delegate)
        delegate->lianmaiButtonClicked(actionButton, viewModel);
}

LianmaiUserNullCellView::LianmaiUserNullCellView(QWidget *parent)
    : QWidget(parent)
    , nullLabel(label(this, QStringLiteral("当前课室暂无学生，无法发起连麦"), 16))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x31, 0x33, 0x38));
    setPalette(palette);
    nullLabel->setTextColor(QColor(248, 84, 21));
}

void LianmaiUserNullCellView::resizeEvent(QResizeEvent *)
{
    nullLabel->setGeometry(0, 10, width(), height() - 20);
}

LianmaiTableAdapter::LianmaiTableAdapter(PanelRowList *table)
    : PanelRowAdapter(table)
{
    holdOrderUnderPointer();
}

void LianmaiTableAdapter::orderReleased()
{
    // The exchange empties m_roomOrder, so a waiting order is applied once; with none waiting the
    // rows are not reloaded.
    if (auto order = std::exchange(m_roomOrder, std::nullopt)) {
        items = *order;
        reloadData();
    }
}

// Changes the data only; the rows follow at the next reloadData().
void LianmaiTableAdapter::setItems(const QList<std::shared_ptr<ClientMemberStatus>> &students)
{
    if (!holdingOrder()) {
        // A list taken directly replaces any order still waiting, which would otherwise bring
        // older students back at the release.
        m_roomOrder.reset();
        items = students;
        return;
    }
    // The room's order is kept whole beside the fitted list, and a later call during the same hold
    // overwrites it, so the release applies the newest.
    m_roomOrder = students;
    items = keepingPlaces(items, students);
}

void LianmaiTableAdapter::reloadData()
{
    // The notice is made at the first empty list and kept for later ones; until then placeItems()
    // is given a null one.
    if (items.isEmpty() && !m_nullCell)
        m_nullCell = new LianmaiUserNullCellView(tableView->content());
    placeItems(
        kRowHeight,
        [this](LianmaiTableCellView *cell, const std::shared_ptr<ClientMemberStatus> &item) {
            // Set before configure(), which reads the member from it.
            cell->viewModel = item;
            cell->configure();
            cell->delegate = this;
        },
        m_nullCell, kRowHeight);
}

void LianmaiTableAdapter::lianmaiButtonClicked(
    QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (closure)
        closure(button, member);
}
