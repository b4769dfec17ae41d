/*
 * Builds a record page's title bar and list on demand and does the bookkeeping for loading records
 * page by page. The scroll bar's valueChanged leads to boundsDidChangeNotification, which advances
 * curPage and calls the subclass's loadNextPage. The number given out by beginPageRequest comes
 * back with the outcome to one of the accept methods, which compare it with m_generation and clear
 * m_loading. A change of student or putting the page away raises m_generation, so numbers given
 * out earlier no longer match.
 */
#include "contacts/BaseHistoryVC.h"

#include "app/controls/BaseView.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableView>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kTitleHeight = 30;
constexpr int kTableTop = 70;
// The bottom counts as reached this close to the end of the list.
constexpr int kBottomReach = 515;
} // namespace

BaseHistoryVC::BaseHistoryVC(const StudentModelPtr &student, QWidget *parent)
    : BaseVC(parent)
    , infor(student)
{
    resize(540, 580);
}

bool BaseHistoryVC::event(QEvent *event)
{
    // Qt sends Polish after construction and before the first show, so the virtual viewDidLoad
    // reaches the subclass; a call from the constructor would not.
    if (event->type() == QEvent::Polish)
        loadViewIfNeeded();
    return BaseVC::event(event);
}

void BaseHistoryVC::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the call, so that a nested loadViewIfNeeded returns at once instead of building
    // twice.
    m_loaded = true;
    viewDidLoad();
}

void BaseHistoryVC::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7")));
    setPalette(pal);
    titleBackV();
    backButton();
    tableView();
    layoutViews();
}

QWidget *BaseHistoryVC::titleBackV()
{
    if (!m_titleBackV) {
        m_titleBackV = new QWidget(this);
        m_titleBackV->setAutoFillBackground(true);
        QPalette pal = m_titleBackV->palette();
        pal.setColor(QPalette::Window, kOrange);
        m_titleBackV->setPalette(pal);
    }
    return m_titleBackV;
}

CloseButton *BaseHistoryVC::backButton()
{
    if (!m_backButton) {
        m_backButton = new CloseButton(titleBackV());
        m_backButton->setText(QStringLiteral("< 返回"));
        QFont font = m_backButton->font();
        font.setPixelSize(14);
        m_backButton->setFont(font);
        setTitleColor(m_backButton, Qt::black);
        // Black on the orange bar, hovered or not: the button's own hover
        // colours are the bar's orange.
        m_backButton->enterColor = Qt::transparent;
        m_backButton->enterTitleColor = Qt::black;
        m_backButton->exitTitleColor = Qt::black;
        connect(m_backButton, &QPushButton::clicked, this, &BaseHistoryVC::backToMain);
        m_backButton->setGeometry(0, 0, 80, kTitleHeight);
    }
    return m_backButton;
}

AlimentTextF *BaseHistoryVC::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new AlimentTextF(titleBackV());
        m_titleLabel->setTextColor(Qt::white);
        m_titleLabel->setHorizontalAlignment(Qt::AlignHCenter);
        QFont font = m_titleLabel->font();
        font.setPixelSize(14);
        m_titleLabel->setFont(font);
        layoutViews();
    }
    return m_titleLabel;
}

ScheduleTableView *BaseHistoryVC::tableView()
{
    if (!m_tableView) {
        m_tableView = BaseView::create<ScheduleTableView>(this);
        QTableView *table = m_tableView->tableView();
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // bottomInView works in pixels; scrolling by item would make the bar count rows instead.
        table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &BaseHistoryVC::boundsDidChangeNotification);
        layoutViews();
    }
    return m_tableView;
}

void BaseHistoryVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    layoutViews();
}

void BaseHistoryVC::layoutViews()
{
    // The getters call this as soon as their own view exists, and a resize can come earlier still,
    // so each view is checked. The title keeps 200 free on both sides to stay centred: a width of
    // 540 leaves it 140.
    const int w = width();
    if (m_titleBackV)
        m_titleBackV->setGeometry(0, 0, w, kTitleHeight);
    if (m_titleLabel)
        m_titleLabel->setGeometry(200, 0, qMax(0, w - 400), kTitleHeight);
    if (m_tableView)
        m_tableView->setGeometry(0, kTableTop, w, qMax(0, height() - kTableTop));
}

void BaseHistoryVC::setInfor(const StudentModelPtr &student)
{
    infor = student;
    invalidateRequests();
    readRetry()->answered();
}

ReadRetry *BaseHistoryVC::readRetry()
{
    if (!m_retry)
        m_retry = new ReadRetry(this, [this] { askAgain(); });
    return m_retry;
}

void BaseHistoryVC::backToMain()
{
    curPage = 1;
    putAway();
}

void BaseHistoryVC::putAway()
{
    hide();
    invalidateRequests();
    readRetry()->answered();
}

void BaseHistoryVC::invalidateRequests()
{
    ++m_generation;
    // No dropped reply will clear this flag, and left set it would block every later page.
    m_loading = false;
    // The dropped replies will not dismiss the page's loading notice.
    DJLayerView::dismissFrom(this);
}

quint64 BaseHistoryVC::beginPageRequest()
{
    // Only the first page starts a new generation; later pages share it, as they extend the same
    // list.
    if (curPage <= 1)
        ++m_generation;
    m_loading = true;
    return m_generation;
}

bool BaseHistoryVC::acceptPageReply(quint64 generation, qsizetype count)
{
    // A stale reply leaves m_loading alone, since the flag may belong to a newer request.
    if (generation != m_generation)
        return false;
    m_loading = false;
    lastNumber = int(count);
    return true;
}

bool BaseHistoryVC::acceptPageFailure(quint64 generation)
{
    if (generation != m_generation)
        return false;
    m_loading = false;
    return true;
}

bool BaseHistoryVC::acceptFailedPage(quint64 generation)
{
    if (!acceptPageFailure(generation))
        return false;
    // boundsDidChangeNotification had already counted up: a failed page 3 sets curPage back to 2,
    // and the next bottom asks for 3 again.
    if (curPage > 1)
        --curPage;
    return true;
}

bool BaseHistoryVC::bottomInView() const
{
    if (!m_tableView)
        return false;
    const QScrollBar *bar = m_tableView->tableView()->verticalScrollBar();
    // Within reach of the end; a list taller than the reach (the page
    // stretched over the tab) counts once scrolled to its end.
    return bar->value() >= qMin(bar->maximum() + bar->pageStep() - kBottomReach, bar->maximum());
}

void BaseHistoryVC::boundsDidChangeNotification()
{
    // Scrolling fires this many times near the end. m_loading holds back repeats, which relies on
    // loadNextPage going through beginPageRequest, the one place that sets it.
    if (!bottomInView() || m_loading)
        return;
    // A full page of 10 may have a successor: with 20 records, page 3 is still requested, comes
    // back with 0, and only then is the end announced.
    if (lastNumber <= 9) {
        DJTipHUD::showStatus(QStringLiteral("没有更多数据"), this, 2);
        return;
    }
    ++curPage;
    loadNextPage();
}
