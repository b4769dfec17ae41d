/*
 * Draws one lesson record as a white card and opens what its links lead to. The list's cell view
 * holds the card and insets it; whoever fills the list sets the card's viewModel and then calls
 * refresh(), which copies the record's texts, ratings and replay state into child widgets built
 * once in the constructor. Clicks on the links go through historyBtnAction(), which reads the
 * record held at that moment, so a reused card acts on its latest record. The replay address
 * passes the same check when the link is drawn and when it is clicked.
 */
#include "contacts/ClassesRecordCell.h"

#include "app/controls/TextLabel.h"
#include "contacts/BaseHistoryVC.h"
#include "contacts/RowIcons.h"
#include "core/ServiceEndpoints.h"
#include "schedule/Schedule.h"
#include "schedule/model/LessonWindows.h"

#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kStarSide = 10;

TextLabel *label(QWidget *parent, const QString &text, const QColor &colour, int pixelSize,
    Qt::Alignment alignment)
{
    auto *l = new TextLabel(parent);
    l->setText(text);
    l->setTextColor(colour);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    l->setAlignment(alignment | Qt::AlignVCenter);
    // Long texts end in "…" rather than wrapping.
    l->setWordWrap(false);
    return l;
}

// The replay's address comes from the service: only a web page opens, and
// anything else counts as no replay.
std::optional<QUrl> replayAddress(const ClassesRecordModel &record)
{
    // Shorter texts, the empty one included, are turned down before any parsing.
    if (record.replayUrl.size() < 4)
        return std::nullopt;
    // Strict parsing makes a malformed address invalid instead of letting QUrl repair it.
    const QUrl url(record.replayUrl, QUrl::StrictMode);
    if (!ServiceEndpoints::isWebAddress(url))
        return std::nullopt;
    return url;
}

// Each call replaces the button's whole style sheet, so the alignment is read back from the
// "align" property; that property must be set before the first call.
void styleLink(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: %1; border: none; "
                                         "background: white; font-size: 15px; color: %2; }")
                              .arg(button->property("align").toString(), colour.name()));
}

} // namespace

// --- StudentStarBar

StudentStarBar::StudentStarBar(QWidget *parent)
    : QWidget(parent)
    , m_titleL(label(this, QString(), Qt::lightGray, 12, Qt::AlignLeft))
{
    m_titleL->setGeometry(0, 0, 60, 20);
    for (int i = 0; i < 5; ++i) {
        auto *star = new QLabel(this);
        star->setScaledContents(true);
        // The stars follow the 60-wide title without gaps: the fifth starts at 60 + 4 * 10 = 100
        // and ends at 110, and (20 - 10) / 2 = 5 centres them in the 20-high bar.
        star->setGeometry(60 + i * kStarSide, (20 - kStarSide) / 2, kStarSide, kStarSide);
        m_stars.append(star);
    }
    // Runs after the loop because setStars() only reaches stars already in m_stars; until then
    // they have no picture.
    setStars(0);
}

void StudentStarBar::setStars(qint64 rating)
{
    // Out-of-range ratings are not clamped: 3 gives three coloured stars, but 7 gives none rather
    // than five.
    const qint64 coloured = rating >= 1 && rating <= 5 ? rating : 0;
    m_starImages.clear();
    for (int i = 0; i < m_stars.size(); ++i) {
        const QString name
            = i < coloured ? QStringLiteral("colorStar") : QStringLiteral("shadowStar");
        m_starImages.append(name);
        m_stars[i]->setPixmap(contactImage(name));
    }
}

// --- ClassesRecordCell

ClassesRecordCell::ClassesRecordCell(QWidget *parent)
    : QWidget(parent)
    , m_courseTip(label(this, QStringLiteral("导学案:"), Qt::black, 14, Qt::AlignHCenter))
    , m_courseName(label(this, QString(), Qt::gray, 13, Qt::AlignLeft))
    , m_classTimeTip(label(this, QStringLiteral("上课时间:"), Qt::black, 14, Qt::AlignRight))
    , m_classTimeL(label(this, QString(), Qt::gray, 13, Qt::AlignLeft))
    , m_studentTip(label(this, QStringLiteral("学生表现:"), Qt::black, 14, Qt::AlignRight))
    , m_parentsTip(label(this, QStringLiteral("家长评价:"), Qt::black, 14, Qt::AlignRight))
    , m_parentsCommentsL(label(this, QString(), Qt::gray, 13, Qt::AlignLeft))
    , m_activeFoucusL(new StudentStarBar(this))
    , m_askThinkL(new StudentStarBar(this))
    , m_goodHabitL(new StudentStarBar(this))
{
    m_activeFoucusL->titleL()->setText(QStringLiteral("主动专注"));
    m_askThinkL->titleL()->setText(QStringLiteral("勤学善问"));
    m_goodHabitL->titleL()->setText(QStringLiteral("习惯优良"));

    // The order matters as well as the tags: resizeEvent(), refresh() and the header's accessors
    // find the buttons by their index in m_links, which is the tag minus one.
    const struct
    {
        int tag;
        QString title;
        const char *alignment;
    } links[] = {
        {1, QStringLiteral("查看导学案"), "left"},
        {2, QStringLiteral("学习报告"), "center"},
        {3, QStringLiteral("课堂录像"), "right"},
    };
    for (const auto &l : links) {
        // Links: flat, white, their titles placed as the row reads.
        auto *button = new QPushButton(l.title, this);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("align", QLatin1String(l.alignment));
        styleLink(button, kOrange);
        button->setProperty("tag", l.tag);
        // Copied so that the click handler holds its own value; the array it comes from is gone
        // once the constructor returns.
        const int tag = l.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { historyBtnAction(tag); });
        m_links.append(button);
    }
}

void ClassesRecordCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), 4, 4);
}

void ClassesRecordCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // Rows top to bottom; the captions' column starts 5 from the left.
    m_courseTip->setGeometry(10, 5, 80, 20);
    // Below a width of 90 the difference would be negative, so it stops at 0.
    m_courseName->setGeometry(90, 5, qMax(0, w - 90), 20);
    m_classTimeTip->setGeometry(5, 35, 80, 20);
    m_classTimeL->setGeometry(85, 35, qMax(0, w - 85), 20);
    m_studentTip->setGeometry(5, 65, 80, 20);
    // The bars start at 90, 215 and 340, so the last one ends at 460 whatever the card's width.
    int x = 85 + 5;
    for (StudentStarBar *bar : {m_activeFoucusL, m_askThinkL, m_goodHabitL}) {
        bar->setGeometry(x, 55 + 7, 120, 20);
        x += 120 + 5;
    }
    m_parentsTip->setGeometry(5, 95, 80, 20);
    m_parentsCommentsL->setGeometry(90, 95, qMax(0, w - 90), 20);
    const int linksTop = 95 + 20 + 15;
    // With a width of 600 the links span 20 to 220, 225 to 425 and 480 to 580; the last is placed
    // from the right edge.
    m_links[0]->setGeometry(20, linksTop, w / 3, 20);
    m_links[1]->setGeometry(20 + w / 3 + 5, linksTop, w / 3, 20);
    m_links[2]->setGeometry(w - 20 - 100, linksTop, 100, 20);
}

void ClassesRecordCell::refresh()
{
    // Without a record the card keeps what it showed before.
    if (!viewModel)
        return;
    m_courseName->setText(viewModel->coursewareName);
    m_classTimeL->setText(viewModel->timeText());
    m_activeFoucusL->setStars(viewModel->activeFocus);
    m_askThinkL->setStars(viewModel->thinkAsk);
    m_goodHabitL->setStars(viewModel->goodHabits);
    m_parentsCommentsL->setText(viewModel->parentComment);
    QPushButton *record = m_links[2];
    // Judged by the address, not by replayState: a record asked about again keeps its earlier
    // address, so its link stays orange and usable meanwhile.
    const bool none = !replayAddress(*viewModel);
    using Replay = ClassesRecordModel::ReplayState;
    // Without an address, this first text stands only once the answer is known; the two states
    // below replace it while the answer is pending or after the request failed.
    QString text = none ? QStringLiteral("无回放") : QStringLiteral("课堂录像");
    if (none && viewModel->replayState == Replay::Asked)
        text = QStringLiteral("回放加载中");
    else if (none && viewModel->replayState == Replay::Failed)
        text = QStringLiteral("回放未加载");
    record->setText(text);
    // Grey is only a colour: the button stays enabled, and a click then finds no address and opens
    // nothing.
    styleLink(record, none ? QColor(Qt::lightGray) : kOrange);
}

QWidget *ClassesRecordCell::noticeView()
{
    // The walk starts at the card and climbs its parents; a card outside a history page returns
    // itself, so the result is never null.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        if (qobject_cast<BaseHistoryVC *>(w))
            return w;
    }
    return this;
}

void ClassesRecordCell::historyBtnAction(int tag)
{
    switch (tag) {
    case 1: {
        // The guide window opens even for a record without a guide.
        PreviewRequest request;
        request.kind = PreviewRequest::Kind::Courseware;
        request.value = viewModel ? viewModel->coursewareId : QString();
        request.title = viewModel ? viewModel->coursewareName : QString();
        request.centred = false;
        LessonWindows::openPreview(request);
        return;
    }
    case 2: {
        // The report opens in the program's own web window.
        PreviewRequest request;
        request.kind = PreviewRequest::Kind::StudyReport;
        request.value = viewModel ? viewModel->id : QString();
        // Without a record this is false and the value above is empty, yet the window is still
        // asked for.
        request.push = viewModel && viewModel->push;
        LessonWindows::openPreview(request);
        return;
    }
    case 3:
        // The replay opens in the desktop's browser; the page tells the
        // teacher when there is none.
        if (viewModel && replayAddress(*viewModel))
            Schedule::browse(viewModel->replayUrl, noticeView());
        return;
    default:
        return;
    }
}

// --- ClassesRecordCellView

ClassesRecordCellView::ClassesRecordCellView(QWidget *parent)
    : QWidget(parent)
    , m_cellView(new ClassesRecordCell(this))
{
}

void ClassesRecordCellView::resizeEvent(QResizeEvent *event)
{
    // In a 170-high row the card gets 160, enough for its links, which end at 150.
    QWidget::resizeEvent(event);
    // The gap between cards is split above and below, so the first card's
    // top is not under the list's edge.
    m_cellView->setGeometry(10, 5, qMax(0, width() - 20), qMax(0, height() - 10));
}
