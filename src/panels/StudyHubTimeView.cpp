/*
 * Shows the answering time left to the students on stage and runs the countdown itself. A
 * one-second timer drives refreshTimes(), which fetches the member records through the callback
 * given at construction, lowers the times inside those shared records, posts the time-over notices
 * and then hands the filtered list to the table adapter. The adapter throws its rows away and
 * builds new cell widgets from that list, so a cell holds no state that outlives a tick. The
 * remaining time lives in the record's studyHubMsg, and whoever else holds the record sees the
 * lowered value.
 */
#include "panels/StudyHubTimeView.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/model/ClientMemberStatus.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {

const QColor kSystemRed(0xFF, 0x3B, 0x30);
const QString kCellBackground = QStringLiteral("#313338");

// Auto-fill is needed because a plain child widget does not paint its palette background by
// itself. Both roles are set because ordinary widgets are filled with Window, while item views use
// Base.
void fillBackground(QWidget *w, const QColor &color)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

AlimentTextF *makeLabel(QWidget *parent, const QString &hex, Qt::Alignment alignment)
{
    auto *label = new AlimentTextF(parent);
    QFont font = label->font();
    font.setPointSizeF(12);
    label->setFont(font);
    label->setTextColor(ColorHelper::fromHexStringWithHex(hex));
    label->setHorizontalAlignment(alignment);
    return label;
}

QString twoDigits(qint64 n)
{
    return QString::asprintf("%02lld", static_cast<long long>(n));
}

// A record without a studyHubMsg counts as not connected, so callers may read or change the
// message once this has returned true.
bool connected(const ClientMemberStatus &m)
{
    return m.studyHubMsg && int(m.studyHubMsg->props().status()) == 1;
}

} // namespace

// Cells -----------------------------------------------------------------------

StudyHubTimeCellView::StudyHubTimeCellView(QWidget *parent)
    : QWidget(parent)
    , m_nameLabel(makeLabel(this, QStringLiteral("#949699"), Qt::AlignRight))
    , m_timeLabel(makeLabel(this, QStringLiteral("#CCCCCC"), Qt::AlignLeft))
{
    fillBackground(this, ColorHelper::fromHexStringWithHex(kCellBackground));
    setupUI();
}

// The stretches on both sides centre the pair, and the name is right-aligned against the
// left-aligned time so that the two texts meet at the 10-pixel gap. The ":" is what the time label
// shows until configure() runs.
void StudyHubTimeCellView::setupUI()
{
    m_timeLabel->setText(QStringLiteral(":"));
    m_nameLabel->setMinimumWidth(50);
    m_timeLabel->setMinimumWidth(80);
    auto *stackV = new QHBoxLayout(this);
    stackV->setContentsMargins(0, 0, 0, 0);
    stackV->setSpacing(10);
    stackV->addStretch(1);
    stackV->addWidget(m_nameLabel);
    stackV->addWidget(m_timeLabel);
    stackV->addStretch(1);
}

// The limits are one past the round values, so a full minute or hour stays in the smaller unit: 60
// gives "60秒", 61 gives "01分01秒", 3600 gives "60分00秒" and 3601 gives "01时00分01秒". Negative values
// are handled by configure() before it calls this.
QString StudyHubTimeCellView::formatRemainingTime(qint64 s)
{
    if (s < 61)
        return twoDigits(s) + QStringLiteral("秒");
    if (s < 3601)
        return twoDigits(s / 60) + QStringLiteral("分") + twoDigits(s % 60) + QStringLiteral("秒");
    return twoDigits(s / 3600) + QStringLiteral("时") + twoDigits(s % 3600 / 60)
        + QStringLiteral("分") + twoDigits(s % 60) + QStringLiteral("秒");
}

void StudyHubTimeCellView::configure()
{
    if (!viewModel)
        return;
    // A member without a name is called "学生", as in the other lists.
    m_nameLabel->setText(
        viewModel->userName.value_or(QStringLiteral("学生")) + QStringLiteral(":"));
    // Without a studyHubMsg the time is taken as 0, so the row reads "00秒" in red.
    const qint64 t = viewModel->studyHubMsg ? viewModel->studyHubMsg->props().remainingtime() : 0;
    // The time-over notice is the panel's, once per tick (refreshTimes), not
    // the painted row's.
    if (t < 0) {
        // -1 means no limit and is shown in the normal grey. Another negative value is printed as
        // it stands, so -5 gives "-5秒" in red.
        if (t == -1) {
            m_timeLabel->setText(QStringLiteral("不限制"));
            m_timeLabel->setTextColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#CCCCCC")));
        } else {
            m_timeLabel->setText(QString::number(t) + QStringLiteral("秒"));
            m_timeLabel->setTextColor(kSystemRed);
        }
        return;
    }
    m_timeLabel->setText(formatRemainingTime(t));
    m_timeLabel->setTextColor(
        t < 61 ? kSystemRed : ColorHelper::fromHexStringWithHex(QStringLiteral("#CCCCCC")));
}

StudyHubTimerNullCellView::StudyHubTimerNullCellView(QWidget *parent)
    : QWidget(parent)
    , m_nullLabel(makeLabel(this, QStringLiteral("#949699"), Qt::AlignHCenter))
{
    fillBackground(this, ColorHelper::fromHexStringWithHex(kCellBackground));
    m_nullLabel->setText(QStringLiteral("暂无学生"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->addWidget(m_nullLabel);
}

// Adapter ---------------------------------------------------------------------

StudyHubTimeAdpter::StudyHubTimeAdpter(QTableView *tableView)
    : QAbstractTableModel(tableView)
    , m_tableView(tableView)
{
    tableView->setModel(this);
    tableView->setShowGrid(false);
    tableView->horizontalHeader()->hide();
    tableView->verticalHeader()->hide();
    // Allows rows as low as the 16 pixels set in reloadData(), whatever minimum the style would
    // ask for.
    tableView->verticalHeader()->setMinimumSectionSize(0);
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setFrameShape(QFrame::NoFrame);
    fillBackground(tableView, ColorHelper::fromHexStringWithHex(kCellBackground));
    fillBackground(tableView->viewport(), ColorHelper::fromHexStringWithHex(kCellBackground));
}

// An empty list still reports one row, which gives the "暂无学生" cell an index to sit on. Valid
// parents have no rows, since this is a flat table.
int StudyHubTimeAdpter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, int(items.size()));
}

int StudyHubTimeAdpter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

// Nothing is returned for any role because the index widgets placed by reloadData() draw the rows.
QVariant StudyHubTimeAdpter::data(const QModelIndex &, int) const
{
    return {};
}

// The reset must come first: it makes the view drop its old index widgets and read rowCount()
// again. Cells set before it would be lost with the old ones. The view takes ownership of the new
// cells, so they are not deleted here.
void StudyHubTimeAdpter::reloadData()
{
    beginResetModel();
    endResetModel();
    if (items.isEmpty()) {
        m_tableView->setIndexWidget(index(0, 0), new StudyHubTimerNullCellView());
        m_tableView->setRowHeight(0, 40);
        return;
    }
    for (int row = 0; row < items.size(); ++row) {
        auto *cell = new StudyHubTimeCellView();
        cell->viewModel = items.at(row);
        cell->configure();
        m_tableView->setIndexWidget(index(row, 0), cell);
        m_tableView->setRowHeight(row, 16);
    }
}

QWidget *StudyHubTimeAdpter::cellAt(int row) const
{
    return m_tableView->indexWidget(index(row, 0));
}

// Panel -----------------------------------------------------------------------

StudyHubTimeView::StudyHubTimeView(Records records, QWidget *parent)
    : BaseView(parent)
    , m_records(std::move(records))
{
    // Virtual calls made while BaseView's own constructor runs would not reach this class's
    // overrides; from here they do.
    build();
}

void StudyHubTimeView::setupUI()
{
    m_headTitleField = new AlimentTextF(this);
    m_headTitleField->setText(QStringLiteral("剩余答疑时间"));
    QFont font = m_headTitleField->font();
    font.setPointSizeF(14);
    m_headTitleField->setFont(font);
    m_headTitleField->setTextColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#949699")));
    m_headTitleField->setHorizontalAlignment(Qt::AlignHCenter);
    m_tableView = BaseView::create<ScheduleTableView>(this);
    m_adapter = new StudyHubTimeAdpter(m_tableView->tableView());
}

// The title takes about 31.6% of the height and the table starts 10 below it, leaving 2 free at
// the sides and bottom. A 200 x 100 panel has a title 31 high and a table at (2, 41) sized 196 x
// 57. The max calls keep the size from going negative while the panel is very small.
void StudyHubTimeView::setupConstraints()
{
    const int w = width();
    const int titleH = int(height() * 0.3163265306122449);
    m_headTitleField->setGeometry(0, 0, w, titleH);
    m_tableView->setGeometry(
        2, titleH + 10, std::max(0, w - 4), std::max(0, height() - titleH - 12));
}

void StudyHubTimeView::resizeEvent(QResizeEvent *event)
{
    BaseView::resizeEvent(event);
    setupConstraints();
}

void StudyHubTimeView::paintEvent(QPaintEvent *)
{
    // The panel's dark card, in place of a picture.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorHelper::fromHexStringWithHex(QStringLiteral("#232428")));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

// Creates and starts the timer on the first call, so even asking for it begins the countdown. The
// first tick comes a second later, not at once.
QTimer *StudyHubTimeView::myTimer()
{
    if (!m_timer) {
        // On the main loop: the records and the views live there.
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &StudyHubTimeView::refreshTimes);
        m_timer->start();
    }
    return m_timer;
}

void StudyHubTimeView::startTimer()
{
    myTimer();
}

// Checks the member instead of calling myTimer(), which would create and start a timer just to
// stop it.
void StudyHubTimeView::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void StudyHubTimeView::refreshTimes()
{
    const QList<std::shared_ptr<ClientMemberStatus>> records
        = m_records ? m_records() : QList<std::shared_ptr<ClientMemberStatus>>();
    std::shared_ptr<ClientMemberStatus> teacher;
    for (const auto &r : records)
        if (r && int(r->memPro.role()) == 2) {
            teacher = r;
            break;
        }
    // Without a teacher record, or while the teacher's status is not 0, the whole tick is skipped:
    // times stand still, no notice is posted and the list keeps its last rows.
    if (!teacher || teacher->status != 0)
        return;
    // Students with role 1 who are on stage and have status 0 get a row. Those not connected are
    // listed too, but their time does not run.
    QList<std::shared_ptr<ClientMemberStatus>> kept;
    for (const auto &r : records)
        if (r && int(r->memPro.role()) == 1 && r->memPro.stagestatus() == 1 && r->status == 0)
            kept.append(r);
    for (const auto &r : std::as_const(kept)) {
        if (!connected(*r))
            continue;
        auto *props = r->studyHubMsg->mutable_props();
        // Testing for more than 0 stops the count at 0 and leaves -1, the unlimited time,
        // untouched.
        if (props->remainingtime() > 0)
            props->set_remainingtime(props->remainingtime() - 1);
    }
    // Every kept record once per tick, whether its row is in sight or not.
    for (const auto &r : std::as_const(kept)) {
        if (!connected(*r))
            continue;
        const qint64 t = r->studyHubMsg->props().remainingtime();
        // The time is already lowered here, so a student at 4 seconds is announced in this tick
        // with 3. The notice then repeats at 2, 1 and 0, and on each further tick while the time
        // stays 0. Unlimited time is below 0 and is left out.
        if (t >= 0 && t <= 3)
            NotificationCenter::defaultCenter().post(
                NotificationNames::studyHubQuestionTimeOver, QVariant::fromValue(r));
    }
    m_adapter->items = kept;
    m_adapter->reloadData();
}
