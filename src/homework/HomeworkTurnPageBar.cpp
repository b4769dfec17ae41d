/*
 * Builds the controls of the bottom strip: the page bar, the import buttons and the strip's plain
 * background. Clicks go to the delegate, if one is set, and leave the shown page alone; the number
 * moves when the owner calls setCurrentPage. Typing takes two steps: an edit stores its page in
 * turnPage, and the end of editing reports that stored page. Pages count from 0 in the fields and
 * from 1 on screen, and the total must be set before a typed page can be reported.
 */
#include "homework/HomeworkTurnPageBar.h"

#include "app/helpers/IntegerFormatter.h"
#include "courseware/PageBarParts.h"
#include "homework/HomeworkImageButton.h"
#include "homework/model/HomeworkGeometry.h"

#include <QPainter>
#include <QResizeEvent>
#include <climits>
#include <cmath>
#include <optional>

namespace {

QPushButton *pageButton(QWidget *parent, const QString &title)
{
    QPushButton *b = PageBarParts::pageButton(parent, title);
    b->setToolTip(title);
    // resizeEvent reckons with this fixed width when it places the buttons.
    b->setFixedSize(40, 20);
    return b;
}

// This bar refuses the lowest integer as well.
std::optional<int> wholeNumber(float value)
{
    const auto n = PageBarParts::wholeNumber(value);
    if (n && *n == INT_MIN)
        return std::nullopt;
    return n;
}

} // namespace

HomeworkTurnPageBar::HomeworkTurnPageBar(QWidget *parent)
    : QWidget(parent)
    , m_pageAllLabel(new QLabel(QStringLiteral("/0"), this))
    , m_pageCurrentLabel(new QLineEdit(QStringLiteral("0"), this))
    , m_previousPageBtn(nullptr)
    , m_nextPageBtn(nullptr)
    , m_submitBtn(nullptr)
{
    // Added submit, previous, current, count, next.
    m_submitBtn = new HomeworkImageButton(QStringLiteral("submitCurHomework"),
        QStringLiteral("submitCurHomework_selected"), QStringLiteral("提交老师批改轨迹"), this);
    m_previousPageBtn = pageButton(this, QStringLiteral("上一页"));
    // The field and the count were made in the initialiser list, before the two buttons; raising
    // them restores the order named above.
    m_pageCurrentLabel->raise();
    m_pageAllLabel->raise();
    m_nextPageBtn = pageButton(this, QStringLiteral("下一页"));

    PageBarParts::styleCount(m_pageAllLabel,
        QStringLiteral("color: lightgray; background: transparent;"), m_pageCurrentLabel,
        QStringLiteral("color: lightgray; background: transparent;"));
    m_pageCurrentLabel->setValidator(new IntegerFormatter(m_pageCurrentLabel));

    connect(m_submitBtn, &QPushButton::clicked, this, &HomeworkTurnPageBar::submitCurpageHomework);
    connect(
        m_previousPageBtn, &QPushButton::clicked, this, &HomeworkTurnPageBar::previousPageHomework);
    connect(m_nextPageBtn, &QPushButton::clicked, this, &HomeworkTurnPageBar::nextPageHomework);
    auto *edits
        = new PageBarParts::TypedEdits(m_pageCurrentLabel, [this] { controlTextDidEndEditing(); });
    // Qt emits textEdited for the user's typing but not for setText, so a number set by
    // setCurrentPage does not come back through here as an edit.
    connect(m_pageCurrentLabel, &QLineEdit::textEdited, this, [this, edits](const QString &text) {
        edits->markEdited();
        controlTextDidChange(text);
    });
}

// A refused value leaves both the count and its label as they were, so the two stay in step.
void HomeworkTurnPageBar::setTotalPages(float total)
{
    const auto n = wholeNumber(total);
    if (!n)
        return;
    allPageNum = *n;
    m_pageAllLabel->setText(QStringLiteral("/") + QString::number(*n));
}

// Page 4 sets turnPage to 4 and reads "5". For a homework without pages the owner passes -1, which
// reads "0" and which controlTextDidEndEditing will not report.
void HomeworkTurnPageBar::setCurrentPage(float page)
{
    const auto n = wholeNumber(page);
    if (!n)
        return;
    turnPage = *n;
    // Widened to 64 bits first, since adding 1 to INT_MAX as an int would overflow.
    m_pageCurrentLabel->setText(QString::number(qint64(*n) + 1));
}

void HomeworkTurnPageBar::previousPageHomework()
{
    if (delegate)
        delegate->previousPage();
}

void HomeworkTurnPageBar::nextPageHomework()
{
    if (delegate)
        delegate->nextPage();
}

void HomeworkTurnPageBar::submitCurpageHomework()
{
    if (delegate)
        delegate->submitCurrentPage();
}

// Text that stands for no page leaves turnPage alone, so the end of the edit reports the last page
// accepted.
void HomeworkTurnPageBar::controlTextDidChange(const QString &text)
{
    if (const auto page = HomeworkGeometry::typedPage(text, allPageNum))
        turnPage = *page;
}

void HomeworkTurnPageBar::controlTextDidEndEditing()
{
    // A homework without pages has nowhere to go.
    if (!delegate || allPageNum <= 0 || turnPage < 0)
        return;
    delegate->turnToPage(turnPage);
}

// Places are counted back from the right end. In a bar 400 wide the next button lands at 350, the
// count at 310, the number at 280, the previous button at 230 and submit at 200.
void HomeworkTurnPageBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    int x = w - 10 - 40;
    m_nextPageBtn->move(x, 0);
    x -= 10 + 30;
    m_pageAllLabel->setGeometry(x, 3, 30, std::max(0, h - 3));
    x -= 30;
    m_pageCurrentLabel->setGeometry(x, 3, 30, std::max(0, h - 3));
    x -= 10 + 40;
    m_previousPageBtn->move(x, 0);
    x -= 10 + 20;
    m_submitBtn->move(x, 2);
}

HomeworkImportImgBottomBar::HomeworkImportImgBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_uploadImgBtn(new HomeworkImageButton(QStringLiteral("imporImageNormal"),
          QStringLiteral("importImageSelected"), QStringLiteral("导入图片"), this))
    , m_screenShotBtn(new HomeworkImageButton(QStringLiteral("screenshot"),
          QStringLiteral("screenshot_selected"), QStringLiteral("截图"), this))
    , m_addAnswerSpaceBtn(new HomeworkImageButton(QStringLiteral("addSpace"),
          QStringLiteral("addSpace_selected"), QStringLiteral("添加答题空间"), this))
{
    // The places are fixed from the left, 20 for a button and 10 between, so this bar needs no
    // resize handler.
    m_uploadImgBtn->move(5, 2);
    m_screenShotBtn->move(35, 2);
    m_addAnswerSpaceBtn->move(65, 2);
    connect(m_uploadImgBtn, &QPushButton::clicked, this, [this] {
        // The delegate is read at the click, so it may be set after construction, as the homework
        // window does.
        if (delegate)
            delegate->importLocalImage();
    });
    connect(m_screenShotBtn, &QPushButton::clicked, this, [this] {
        if (delegate)
            delegate->importScreenshot();
    });
    connect(m_addAnswerSpaceBtn, &QPushButton::clicked, this, [this] {
        if (delegate)
            delegate->addSpaceForAnswer();
    });
}

HomeworkBottomBaseV::HomeworkBottomBaseV(QWidget *parent)
    : QWidget(parent)
{
    // Child bars and buttons without a cursor of their own take this one from the strip.
    setCursor(Qt::ArrowCursor);
}

void HomeworkBottomBaseV::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(245, 241, 240));
}
