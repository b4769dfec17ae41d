/*
 * Builds the pop-up lists laid over a page, with rows for reports, replay addresses or study
 * resources. The page fills an adapter and calls reloadData, which rebuilds that card's rows; a
 * show method sizes and places the card from its anchor and hides the other two. A press on a row
 * travels through the row's clicked to the adapter's callBack with its record, while a press
 * beside the card goes to clickCallBack. Filling and placing are separate, so the caller has to
 * keep the count it passes in step with the rows.
 */
#include "schedule/ReportListViews.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "core/Log.h"
#include "schedule/model/Placements.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kOrange(248, 84, 21);
const QColor kGreen = ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93"));
const QColor kName = ColorHelper::fromHexStringWithHex(QStringLiteral("#333333"));

void clearRows(ReportListView *table)
{
    // takeAt gives up ownership of the layout item, so it is deleted here; the row widget is not
    // part of it and goes separately. deleteLater lets a row finish its own click handler when
    // that click causes a reload. The closing stretch is an item without a widget.
    while (QLayoutItem *item = table->rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

template<class Record, class Fill>
void fillRows(PopupListAdapter<Record> &adapter, bool withState, Fill fill)
{
    clearRows(adapter.tableView);
    for (const auto &record : adapter.items) {
        auto *row = new PopupListRow(withState, adapter.tableView->tableView);
        fill(row, record.get());
        // The row keeps a plain pointer to the adapter, which must therefore outlive its rows and
        // stay where it is. callBack is looked up at the click, so it may be set after the reload,
        // and the captured shared pointer keeps the record alive.
        auto *a = &adapter;
        row->clicked = [a, record] {
            if (a->callBack)
                a->callBack(record);
        };
        adapter.tableView->rowsLayout->addWidget(row);
    }
    // The stretch takes up the spare height, so a few rows stay together at the top.
    adapter.tableView->rowsLayout->addStretch(1);
}

} // namespace

template<> void PopupListAdapter<SubArrangementDTOListModel>::reloadData()
{
    // Report rows carry a state; study-resource rows share the record type
    // but show the name alone (see ReportlistBgView's adapters).
    const bool reports = tableView->property("reports").toBool();
    fillRows(*this, reports, [reports](PopupListRow *row, const SubArrangementDTOListModel *r) {
        // A null record still gets a row, with an empty name.
        const QString name = r ? r->studentName.value_or(QString()) : QString();
        if (!reports) {
            row->nameL->setText(name);
            return;
        }
        row->nameL->setText(name + QStringLiteral("-学习报告"));
        row->nameL->setToolTip(QString());
        // An empty comment counts as none. With a comment, the name A reads "A-学习报告(已评)" and the
        // comment itself becomes the tooltip.
        if (r && r->parentComment && !r->parentComment->isEmpty()) {
            row->nameL->setText(row->nameL->text() + QStringLiteral("(已评)"));
            row->nameL->setToolTip(*r->parentComment);
        }
        // Only a push equal to true counts as done; a null record shows "去核录" as well.
        const bool pushed = r && r->push == true;
        row->stateL->setText(pushed ? QStringLiteral("已核录") : QStringLiteral("去核录"));
        row->stateL->setTextColor(pushed ? kGreen : kOrange);
    });
}

template<> void PopupListAdapter<StudentVideoURLListModel>::reloadData()
{
    fillRows(*this, false, [](PopupListRow *row, const StudentVideoURLListModel *r) {
        row->nameL->setText(
            (r ? r->studentName.value_or(QString()) : QString()) + QStringLiteral("的回放地址"));
    });
}

ReportListView::ReportListView(QWidget *parent)
    : BaseListView(parent)
    , scrollViewTableView(new QScrollArea(this))
    , tableView(new QWidget)
    , rowsLayout(new QVBoxLayout(tableView))
{
    setupContainerView();
    // Raised after setupContainerView so that the scroll area lies above the card's other
    // children.
    scrollViewTableView->raise();
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    scrollViewTableView->setFrameShape(QFrame::NoFrame);
    scrollViewTableView->setWidgetResizable(true);
    scrollViewTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // tableView was made without a parent; from here the scroll area owns it. Being resizable, the
    // area also stretches the column to its own width.
    scrollViewTableView->setWidget(tableView);
    tableView->setStyleSheet(QStringLiteral("background: white;"));
}

void ReportListView::resizeEvent(QResizeEvent *event)
{
    BaseListView::resizeEvent(event);
    scrollViewTableView->setGeometry(rect());
}

PopupListRow::PopupListRow(bool withState, QWidget *parent)
    : QWidget(parent)
    , nameL(new AlimentTextF(this))
{
    setFixedHeight(32);
    QFont f;
    f.setPixelSize(12);
    nameL->setFont(f);
    nameL->setTextColor(kName);
    // stateL stays null in rows without a state, so code that touches it has to test it or know
    // that withState was true.
    if (withState) {
        stateL = new AlimentTextF(this);
        stateL->setFont(f);
        stateL->setHorizontalAlignment(Qt::AlignRight);
        stateL->setTextColor(kOrange);
        stateL->setText(QStringLiteral("去核录"));
    }
    setCursor(Qt::PointingHandCursor);
}

void PopupListRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The name starts at 10 and leaves 60 for the state: in a row 200 wide it gets 130 and ends at
    // 140, where the state begins. qMax keeps a very narrow row from asking for a negative width.
    nameL->setGeometry(10, 5, qMax(0, width() - (stateL ? 70 : 20)), height() - 10);
    if (stateL)
        stateL->setGeometry(width() - 60, 5, 50, height() - 10);
}

void PopupListRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("#EDEDED"));
    nameL->setTextColor(kOrange);
    update();
}

void PopupListRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_background = Qt::white;
    nameL->setTextColor(kName);
    update();
}

void PopupListRow::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press does not travel up to ReportlistBgView, which would take it for a
    // click beside the card.
    event->accept();
    if (event->button() == Qt::LeftButton && clicked)
        clicked();
}

void PopupListRow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_background);
}

ReportlistBgView::ReportlistBgView(QWidget *parent)
    : QWidget(parent)
    , reportlist(new ReportListView(this))
    , replaylist(new ReportListView(this))
    , studyResourcelist(new ReportListView(this))
    , reportlistAdapter(reportlist)
    , replaylistAdapter(replaylist)
    , studyResourceListAdapter(studyResourcelist)
{
    // Both record lists share one adapter type, and reloadData tells them apart by this property.
    // It has to be set before the first reload, or report rows would come out without a state.
    reportlist->setProperty("reports", true);
    // With no size the cards cover nothing until place gives one of them a frame.
    for (ReportListView *card : {reportlist, replaylist, studyResourcelist})
        card->setGeometry(0, 0, 0, 0);
}

void ReportlistBgView::place(ReportListView *card, int kind, int count, const QRectF &anchor)
{
    for (ReportListView *c : {reportlist, replaylist, studyResourcelist})
        c->setVisible(c == card);
    const double h = height();
    // listCard works with bottom-up rectangles, so the anchor is flipped by this view's height and
    // the result flipped back. In a view 600 high, an anchor at 100 from the top and 20 high lies
    // at 480 from the bottom.
    const QRectF bottomUp
        = Placements::listCard(Placements::ListCard(kind), count, Placements::toTopDown(anchor, h));
    card->setGeometry(Placements::toTopDown(bottomUp, h).toRect());
    card->raise();
}

void ReportlistBgView::showReportList(int count, const QRectF &anchor)
{
    place(reportlist, int(Placements::ListCard::Report), count, anchor);
}

void ReportlistBgView::showReplayList(int count, const QRectF &anchor)
{
    place(replaylist, int(Placements::ListCard::Replay), count, anchor);
}

void ReportlistBgView::showStudyResourceList(int count, const QRectF &anchor)
{
    place(studyResourcelist, int(Placements::ListCard::StudyResource), count, anchor);
}

void ReportlistBgView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    consoleLog(QStringLiteral("ReportListView mouseDown"));
    // The view does not hide itself; what a click beside the card leads to is left to this
    // callback.
    if (clickCallBack)
        clickCallBack();
}

void ReportlistBgView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
