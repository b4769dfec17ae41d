/*
 * Shows a numbered list of videos or files in a pop-up card beside an anchor and hands the chosen
 * entry to a callback. The owner fills the adapter's items, itemCount and callback, calls
 * reloadData to build the rows, then showBeside to size and place the card. reloadData does not
 * touch itemCount, and the card's height request uses itemCount rather than the rows, so the two
 * must be kept in step. A click travels from the row's button through its closure to
 * videoPlayNowCallBack. A press outside the list only hides the pop-up, so the same view can be
 * shown again.
 */
#include "schedule/TipsVideoCellView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "schedule/DetailCellView.h"
#include "schedule/model/Placements.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kOrange(248, 84, 21);
}

TipsVideoCellView::TipsVideoCellView(QWidget *parent)
    : QWidget(parent)
    , titleLabel(new TextLabel(this))
    , rightButton(new QPushButton(this))
{
    setFixedHeight(40);
    QFont f;
    f.setPixelSize(14);
    titleLabel->setFont(f);
    titleLabel->setTextColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#202021")));
    titleLabel->setTextFormat(Qt::PlainText);
    rightButton->setFlat(true);
    rightButton->setFont(f);
    rightButton->setText(QStringLiteral("播放"));
    setTitleColor(rightButton, kOrange);
    connect(rightButton, &QPushButton::clicked, this, &TipsVideoCellView::rightBtnAction);
}

// Must be called after viewModel changes, as nothing watches it. An entry with index 3 and name
// "intro" reads "3.intro"; without a name it is "3.", and without an entry "0." with the "打开"
// button.
void TipsVideoCellView::updateContent()
{
    const QString text = QString::number(viewModel ? viewModel->index : 0) + QLatin1Char('.')
        + (viewModel ? viewModel->videoName.value_or(QString()) : QString());
    titleLabel->setText(text);
    titleLabel->setToolTip(text);
    rightButton->setText(viewModel && viewModel->playVideoOrOpenFile ? QStringLiteral("播放")
                                                                     : QStringLiteral("打开"));
    setTitleColor(rightButton, kOrange);
}

// Without a closure or an entry the click does nothing, so the receiver is not handed a null
// entry.
void TipsVideoCellView::rightBtnAction()
{
    if (playVideoClosuer && viewModel)
        playVideoClosuer(viewModel);
}

void TipsVideoCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_background = ColorHelper::fromHexStringWithHex(QStringLiteral("#F0F0F7"));
    update();
}

void TipsVideoCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_background = Qt::white;
    update();
}

void TipsVideoCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rightButton->setGeometry(width() - 10 - 40, 10, 40, 20);
    // The label ends 10 pixels before the button: at width 300 the button starts at 250 and the
    // label is 230 wide. qMax keeps the width from going negative in a very narrow row.
    titleLabel->setGeometry(10, 10, qMax(0, rightButton->x() - 10 - 10), 20);
}

void TipsVideoCellView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_background);
}

// The adapter puts its own box layout on the table, and reloadData casts the table's layout back
// to that type unchecked, so the table must not be given another layout.
TipsVideoListAdapter::TipsVideoListAdapter(QWidget *table)
    : tableView(table)
{
    auto *layout = new QVBoxLayout(tableView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TipsVideoListAdapter::reloadData()
{
    auto *layout = static_cast<QVBoxLayout *>(tableView->layout());
    // Cleared first, so rows() does not hand out rows that are about to be deleted.
    m_rows.clear();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // The closing stretch is an item without a widget, hence the check. Rows go by deleteLater
        // because a reload may be started from a row's own click, while that button is still on
        // the call stack.
        if (QWidget *w = item->widget())
            w->deleteLater();
        // Deleting the item frees only the layout's entry; the widget belongs to the table.
        delete item;
    }
    // The placeholder is not a row: rows() stays empty in this case.
    if (items.isEmpty()) {
        layout->addWidget(new ScheduleNullCellView(tableView));
        return;
    }
    for (const AIVideoPtr &entry : items) {
        auto *row = new TipsVideoCellView(tableView);
        // The closure looks up videoPlayNowCallBack at the time of the click, so the callback may
        // be set or replaced after the reload. It keeps a plain pointer to the adapter, which
        // therefore must not be moved or destroyed while its rows can be clicked.
        auto *self = this;
        row->playVideoClosuer = [self](const AIVideoPtr &v) {
            if (self->videoPlayNowCallBack)
                self->videoPlayNowCallBack(v);
        };
        row->viewModel = entry;
        row->updateContent();
        layout->addWidget(row);
        m_rows.append(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    layout->addStretch(1);
}

namespace {

// The orange triangle in the card's lower right corner.
class CornerMark : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The points fill the lower right half of a 15 by 15 square, the size the constructor of
    // TipsVideoView gives this widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kOrange);
        painter.drawPolygon(QPolygonF({QPointF(0, 15), QPointF(15, 15), QPointF(15, 0)}));
    }
};

} // namespace

// Initialisation follows the declaration order in the header: videoListV has to come before the
// adapter that lays it out, and card before the scroll area parented to it.
TipsVideoView::TipsVideoView(QWidget *parent)
    : QWidget(parent)
    , vListheadLabel(new TextLabel)
    , card(new BaseListView(this))
    , videoListV(new QWidget)
    , vlistAdapter(videoListV)
    , m_scroll(new QScrollArea(card))
    , m_cornerMark(new CornerMark(this))
{
    card->setupContainerView();
    vListheadLabel->setParent(card);
    QFont f;
    f.setPixelSize(12);
    vListheadLabel->setFont(f);
    vListheadLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A label does not paint its palette's Window colour by itself; without this the white title
    // would lose its orange ground.
    vListheadLabel->setAutoFillBackground(true);
    QPalette pal = vListheadLabel->palette();
    pal.setColor(QPalette::Window, kOrange);
    pal.setColor(QPalette::WindowText, Qt::white);
    vListheadLabel->setPalette(pal);
    vListheadLabel->setText(QStringLiteral("  AI视频"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Presses on the list stay with the list: only the card around it and
    // the space beside it remove the pop-up.
    m_scroll->setAttribute(Qt::WA_NoMousePropagation);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(videoListV);
    videoListV->setStyleSheet(QStringLiteral("background: white;"));
    m_cornerMark->resize(15, 15);
    // A press on the card outside the list removes the pop-up as one beside
    // it does.
    for (QWidget *w : {static_cast<QWidget *>(card), card->containerView(),
             static_cast<QWidget *>(vListheadLabel)})
        if (w)
            w->installEventFilter(this);
}

// Places the card for the view's present height, so the view must have its final size before this
// call; a later resize does not move the card.
void TipsVideoView::showBeside(const std::optional<QRectF> &anchor)
{
    const double h = height();
    // Placements reckons from the bottom edge, so the anchor is flipped on the way in and the
    // resulting frame flipped back with the same function.
    std::optional<QRectF> bottomUp;
    if (anchor)
        bottomUp = Placements::toTopDown(*anchor, h);
    const QRectF frame
        = Placements::videoTipsCard(bottomUp, int(vlistAdapter.itemCount), h, m_previousMinY);
    // Kept in bottom-up coordinates, as the next call passes it to Placements again.
    m_previousMinY = frame.y();
    card->setGeometry(Placements::toTopDown(frame, h).toRect());
    vListheadLabel->setGeometry(1, 0, std::max(0, card->width() - 2), 30);
    m_scroll->setGeometry(0, 30, card->width(), qMax(0, card->height() - 30));
    card->containerView()->setGeometry(card->rect().adjusted(-2, -2, 2, 2));
    vListheadLabel->raise();
    m_scroll->raise();
    // QRect::right() is one less than x plus width, hence the + 1. A card at x 100 and 200 wide
    // has right() 299, so the mark starts at 285 and ends flush with the card.
    m_cornerMark->move(card->geometry().right() + 1 - 15, card->geometry().bottom() + 1 - 15);
    m_cornerMark->raise();
    show();
    raise();
}

// Watches the card, its container and the heading. Returning true consumes the press, so it
// reaches neither the watched widget nor, by propagation, mousePressEvent below.
bool TipsVideoView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the presses beside the card; accepting them keeps them from going on to the widget under
// the pop-up.
void TipsVideoView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    hide();
}

void TipsVideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
