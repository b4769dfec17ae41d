/*
 * Shows a dialog with a movable card that is either the list of students to connect with or the
 * alert for an incoming request. update chooses the form: it refills the list from the room's
 * records, shows and hides widgets and sizes the card through centreCard, which calls layoutCard.
 * Answers and row clicks go to the delegate. For the request form toDealMsgs has to be set before
 * update, since the text is built from it.
 */
#include "panels/StudyHubAlertView.h"

#include "app/controls/CloseButton.h"
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "core/Log.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LianmaiTableAdapter.h"
#include "panels/PanelRowList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

QPushButton *dialogButton(
    QWidget *parent, int tag, const QString &title, const QString &bg, const QString &fg)
{
    auto *b = new QPushButton(title, parent);
    b->setProperty("tag", tag);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->resize(82, 32);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 5px; "
                                    "font-size: 14px; }")
                         .arg(bg, fg));
    return b;
}

// Replaces the whole style sheet, so the rounded corners and font size are repeated here and must
// match dialogButton.
void restyle(QPushButton *b, const QString &bg, const QString &fg)
{
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 5px; "
                                    "font-size: 14px; }")
                         .arg(bg, fg));
}

} // namespace

StudyAlertBgView::StudyAlertBgView(QWidget *parent)
    : QWidget(parent)
{
}

void StudyAlertBgView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, QColor(0x31, 0x33, 0x38));
}

void StudyAlertBgView::mousePressEvent(QMouseEvent *event)
{
    m_last = event->globalPosition();
    event->accept();
}

void StudyAlertBgView::mouseMoveEvent(QMouseEvent *event)
{
    if (!isMoveable)
        return;
    // Global positions are used because the card moves under the pointer, which would shift local
    // ones. Each event moves the card by the step since the last one.
    const QPointF delta = event->globalPosition() - m_last;
    m_last = event->globalPosition();
    move(pos() + delta.toPoint());
}

StudyHubAlertView::StudyHubAlertView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , bgView(new StudyAlertBgView(this))
    , headerImageView(new QLabel(bgView))
    , stateTextField(new AlimentTextF(bgView))
    , detailTextField(new AlimentTextF(bgView))
    , sureBtn(dialogButton(bgView, 10, QStringLiteral("确定"), QStringLiteral("rgb(248, 84, 21)"),
          QStringLiteral("white")))
    , cancelBtn(dialogButton(
          bgView, 11, QStringLiteral("取消"), QStringLiteral("#1E1F21"), QStringLiteral("#DADDE0")))
    , closeBtn(new CloseButton(bgView))
    , tableView(new PanelRowList(QColor(0x31, 0x33, 0x38), bgView))
{
    setGeometry(frame);
    setupUI();
}

void StudyHubAlertView::setupUI()
{
    QPixmap header(QStringLiteral(":/images/bg_lianmai.png"));
    headerImageView->setPixmap(header);
    headerImageView->setScaledContents(true);
    QFont f = font();
    f.setPixelSize(14);
    stateTextField->setFont(f);
    stateTextField->setTextColor(QColor(0x20, 0x20, 0x21));
    stateTextField->setHorizontalAlignment(Qt::AlignHCenter);
    stateTextField->hide();
    detailTextField->setFont(f);
    detailTextField->setTextColor(Qt::white);
    detailTextField->setHorizontalAlignment(Qt::AlignHCenter);
    detailTextField->setTextFormat(Qt::PlainText);
    detailTextField->setText(QStringLiteral("****"));
    closeBtn->setImage(QIcon(QStringLiteral(":/images/close_white.png")));
    closeBtn->enterColor = Qt::transparent;
    closeBtn->setCornerRadius(3);
    closeBtn->resize(15, 15);
    bgView->isMoveable = true;
    connect(sureBtn, &QPushButton::clicked, this, [this] { sureOrCancelAction(sureBtn); });
    connect(cancelBtn, &QPushButton::clicked, this, [this] { sureOrCancelAction(cancelBtn); });
    connect(closeBtn, &QPushButton::clicked, this, &StudyHubAlertView::closeAlert);
    adapter = new LianmaiTableAdapter(tableView);
    QPointer<StudyHubAlertView> guard(this);
    adapter->closure
        = [guard](QAbstractButton *button, const std::shared_ptr<ClientMemberStatus> &member) {
              consoleLog(QStringLiteral("btn.tag") + button->property("tag").toString());
              if (guard && guard->delegate)
                  guard->delegate->toggleMicConnection(member);
          };
    centreCard(280);
}

void StudyHubAlertView::centreCard(int height)
{
    // QRect::center rounds down: for a 600 by 400 dialog it gives 299, 199, and the added 1 makes
    // 300, 200. A card 280 high then starts at 100, 60.
    const QPoint mid = rect().center() + QPoint(1, 1);
    bgView->setGeometry(mid.x() - 200, mid.y() - height / 2, 400, height);
    layoutCard();
}

int StudyHubAlertView::panelHeight(int students) const
{
    // The list shows its rows whole, as many as the classroom's height
    // leaves room for; the card is never smaller than 300.
    const int around = kTableTop + kBelowTable;
    // At least one row is assumed even in a very low dialog, because std::clamp needs an upper
    // bound that is not below its lower one. An empty list also counts as one row.
    const int room = std::max(1, (height() - around) / LianmaiTableAdapter::kRowHeight);
    const int rows = std::clamp(students, 1, room);
    return std::max(300, around + rows * LianmaiTableAdapter::kRowHeight);
}

void StudyHubAlertView::layoutCard()
{
    const int w = bgView->width();
    const int h = bgView->height();
    headerImageView->setGeometry(51, 44, w - 102, 80);
    stateTextField->setGeometry(10, 44 + 80 + 5, w - 20, 30);
    detailTextField->setGeometry(10, 44 + 80 + 45, w - 20, 30);
    // 41 is half the button width of 82, so the offset moves the button's centre. In a card 400
    // wide, an offset of -61 puts it at x 98 beside sureBtn at 220, and 0 puts it at 159, in the
    // middle.
    cancelBtn->move(w / 2 + m_cancelOffset - 41, h - 22 - 32);
    sureBtn->move(w / 2 + 61 - 41, h - 22 - 32);
    closeBtn->move(w - 10 - 15, 10);
    tableView->setGeometry(0, kTableTop, w, h - kBelowTable - kTableTop);
}

void StudyHubAlertView::resizeEvent(QResizeEvent *)
{
    // Keeps the current height and centres the card again, so a place the user dragged it to is
    // not kept.
    centreCard(bgView->height());
}

void StudyHubAlertView::mousePressEvent(QMouseEvent *event)
{
    // The dialog covers the classroom: nothing beneath takes the click.
    event->accept();
}

void StudyHubAlertView::update(StudyAlertAction action)
{
    const auto &records = RoomUIGargetManager::shared().memStatusList;
    // The list is filled before the card is sized, as panelHeight below takes the number of items.
    adapter->setItems(MemberRecordRules::lianmaiCandidates(
        records, LiveRoomVLayoutManager::shared().teacherId()));
    adapter->reloadData();
    // The two-button defaults are restored first, because an earlier call may have shown the list,
    // which moves and recolours cancelBtn.
    m_cancelOffset = -61;
    restyle(cancelBtn, QStringLiteral("#1E1F21"), QStringLiteral("#DADDE0"));
    cancelBtn->setText(QStringLiteral("取消"));
    if (action == StudyAlertAction::sendMultiLianmai) {
        closeBtn->show();
        centreCard(panelHeight(int(adapter->items.size())));
        headerImageView->show();
        stateTextField->hide();
        detailTextField->hide();
        sureBtn->hide();
        tableView->show();
        cancelBtn->show();
        m_cancelOffset = 0;
        restyle(cancelBtn, QStringLiteral("rgb(248, 84, 21)"), QStringLiteral("white"));
        // centreCard above placed the button with the offset of -61; this second pass moves it to
        // the middle.
        layoutCard();
    } else if (action == StudyAlertAction::receiveApplyLianmai) {
        // closeAlert hides the dialog without an answer, so the request form offers only the two
        // buttons that report one.
        closeBtn->hide();
        centreCard(280);
        headerImageView->show();
        stateTextField->hide();
        detailTextField->show();
        // Only the first request is named, and the text changes only if its uid has a record in
        // the room.
        if (toDealMsgs && !toDealMsgs->isEmpty()) {
            const QString uid = QString::fromStdString(toDealMsgs->first().uid());
            if (const auto record = records.value(uid))
                detailTextField->setText(
                    record->userName.value_or(QString()) + QStringLiteral(" 申请和您连麦"));
        }
        sureBtn->show();
        cancelBtn->show();
        tableView->hide();
    }
    // Network names show as typed.
    detailTextField->setTextFormat(Qt::PlainText);
}

void StudyHubAlertView::sureOrCancelAction(QPushButton *button)
{
    if (!delegate)
        return;
    // The tag tells the buttons apart: 10 is sureBtn and means confirmed, 11 is cancelBtn. The
    // dialog does not hide itself here but passes itself along, so the delegate can decide what to
    // do with it.
    delegate->answerMicConnectionRequest(
        button->property("tag").toInt() == 10, lianmaiAction, toDealMsgs, this);
}

void StudyHubAlertView::closeAlert()
{
    hide();
}
