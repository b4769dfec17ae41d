/*
 * Collects raised hands into a list with a count, and starts blinking the icon when a hand goes up
 * while the pointer is away. updateHandsUp() changes handupMembArr and then refreshes the
 * adapter's rows, the list's height and the count from it; the enter and leave events switch
 * exitFromMouse, which decides how much of that is done. setUpSubviews() has to run before any
 * update, since it creates the label, list and adapter that updates write to.
 */
#include "panels/HugeHandsUpView.h"

#include "core/DelayedCall.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/PanelRowList.h"

HandsupCellView::HandsupCellView(QWidget *parent)
    : MemberNameCell(QColor(0x81, 0x81, 0x81), 12, parent)
{
}

HandsupAdapter::HandsupAdapter(PanelRowList *table)
    : PanelRowAdapter(table)
{
}

void HandsupAdapter::reloadData()
{
    placeItems(30, [](HandsupCellView *cell, const std::shared_ptr<ClientMemberStatus> &item) {
        cell->viewModel = item;
        // A student without a name is called "学生".
        cell->nameLabel->setText(item->userName.value_or(QStringLiteral("学生")));
    });
}

HugeHandsUpView::HugeHandsUpView(const QRect &frame, QWidget *parent)
    : QLabel(parent)
{
    setGeometry(frame);
    setScaledContents(true);
    setMouseTracking(true);
}

void HugeHandsUpView::setUpSubviews()
{
    showImage(QStringLiteral("room_handup"));
    membCountLabel = new AlimentTextF(this);
    QFont f = membCountLabel->font();
    f.setPixelSize(12);
    membCountLabel->setFont(f);
    membCountLabel->setTextColor(Qt::white);
    membCountLabel->setHorizontalAlignment(Qt::AlignHCenter);
    membCountLabel->setText(QStringLiteral("0"));
    membCountLabel->setGeometry(width() / 2 - 25, height() - 18, 50, 18);
    // Made a sibling of the icon, not a child, because a child would be clipped to the icon's own
    // rectangle.
    tableView = new PanelRowList(QColor(0x30, 0x31, 0x32), parentWidget());
    tableView->setStyleSheet(QStringLiteral("QScrollArea { border-radius: 4px; }"));
    tableView->hide();
    adapter = new HandsupAdapter(tableView);
    setListHeight(0);
}

void HugeHandsUpView::showImage(const QString &name)
{
    m_image = name;
    setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(name)));
}

void HugeHandsUpView::setListHeight(int height)
{
    tableHeight = height;
    placeList();
}

void HugeHandsUpView::placeList()
{
    if (!tableView)
        return;
    // Icon and list share the parent's coordinates. An icon at (100, 200) of 40 x 40 has
    // center().x() 119, so the list starts at 119 + 1 - 30 = 90 and its 60 pixels are centred on
    // 120; with two rows its top is 200 - 4 - 60 = 136.
    const QRect icon = geometry();
    tableView->setGeometry(
        icon.center().x() + 1 - 30, icon.top() - 4 - tableHeight, 60, tableHeight);
    tableView->raise();
}

void HugeHandsUpView::moveEvent(QMoveEvent *)
{
    placeList();
}

void HugeHandsUpView::enterEvent(QEnterEvent *event)
{
    mouseEntered();
    QLabel::enterEvent(event);
}

void HugeHandsUpView::leaveEvent(QEvent *event)
{
    mouseExited();
    QLabel::leaveEvent(event);
}

void HugeHandsUpView::mouseEntered()
{
    exitFromMouse = false;
    if (tableView) {
        tableView->show();
        placeList();
    }
}

void HugeHandsUpView::mouseExited()
{
    exitFromMouse = true;
    if (tableView)
        tableView->hide();
    // Entering again does not call this off; leaving again restarts it.
    DelayedCall::restart(this, QStringLiteral("clearUIByExit"), 100, [this] { clearUIByExit(); });
}

void HugeHandsUpView::clearUIByExit()
{
    handupMembArr.clear();
    // The adapter holds a list of its own, so emptying handupMembArr alone would leave the old
    // rows in place.
    adapter->items.clear();
    adapter->reloadData();
    setListHeight(0);
    membCountLabel->setText(QStringLiteral("0"));
}

void HugeHandsUpView::updateHandsUp(bool lowered, const std::shared_ptr<ClientMemberStatus> &member)
{
    if (!member)
        return;
    // Compared by uid, so another object for the same student counts as the same hand.
    const auto same
        = [&member](const std::shared_ptr<ClientMemberStatus> &m) { return m->uid == member->uid; };
    if (!lowered) {
        bool listed = false;
        for (const auto &m : std::as_const(handupMembArr))
            if (same(m)) {
                // A repeated raise refreshes the entry already listed; the student keeps the row
                // and is counted once.
                m->memPro = member->memPro;
                listed = true;
            }
        if (!listed)
            handupMembArr.append(member);
        // The 30 has to match the row height in HandsupAdapter::reloadData(): three hands give 90.
        setListHeight(30 * int(handupMembArr.size()));
        adapter->items = handupMembArr;
        adapter->reloadData();
        membCountLabel->setText(QString::number(handupMembArr.size()));
        if (exitFromMouse)
            startBlinkTimer();
        return;
    }
    // The array follows at once, but with the pointer inside the visible rows and count stay as
    // they are until the next raise or the clearing after the pointer leaves.
    handupMembArr.removeIf(same);
    if (exitFromMouse) {
        QList<std::shared_ptr<ClientMemberStatus>> others;
        for (const auto &m : std::as_const(handupMembArr))
            if (!same(m))
                others.append(m);
        setListHeight(30 * int(others.size()));
        adapter->items = others;
        adapter->reloadData();
        membCountLabel->setText(QString::number(others.size()));
    }
    if (handupMembArr.isEmpty()) {
        showImage(QStringLiteral("room_handup"));
        if (timer) {
            timer->stop();
            timer->deleteLater();
            timer = nullptr;
        }
    }
}

void HugeHandsUpView::changeImage()
{
    // The flag tells which picture is showing: false means the plain hand, so the first call shows
    // "cam_handsup" and the second goes back.
    const bool wasSecond = secondImg;
    secondImg = !secondImg;
    showImage(wasSecond ? QStringLiteral("room_handup") : QStringLiteral("cam_handsup"));
}

void HugeHandsUpView::startBlinkTimer()
{
    // The old timer is replaced, as two running together would both toggle the picture.
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
    timer = new QTimer(this);
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, &HugeHandsUpView::changeImage);
    timer->start();
    // Changes the picture now instead of after the first 500 ms.
    changeImage();
}
