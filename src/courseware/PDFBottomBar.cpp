/*
 * Turns button presses and typed page numbers into requests to bottomBarDelegate, and shows the
 * page and total it is given. A press or a finished edit first asks refusedWhileAway, then starts
 * the turn animation on the owning window, then calls the delegate. turnPage follows both typing
 * and setCurrentPage, while m_shownPage follows setCurrentPage alone, so a refused turn can put
 * the box back.
 */
#include "courseware/PDFBottomBar.h"

#include "classroom/RoomPresses.h"
#include "courseware/PDFVC.h"
#include "courseware/PageBarParts.h"
#include "courseware/model/PageWindowRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <cmath>

PDFBottomBar::PDFBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_previous(PageBarParts::pageButton(this, QStringLiteral("上一页")))
    , m_next(PageBarParts::pageButton(this, QStringLiteral("下一页")))
    , m_all(new QLabel(QStringLiteral("/0"), this))
    , m_current(new QLineEdit(QStringLiteral("0"), this))
{
    setCursor(Qt::ArrowCursor);
    PageBarParts::styleCount(m_all, QStringLiteral("color: lightgray;"), m_current,
        QStringLiteral("color: black; background: transparent;"));
    // Digits only while typing.
    m_current->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_current));
    connect(m_previous, &QPushButton::clicked, this, &PDFBottomBar::previousPageAction);
    connect(m_next, &QPushButton::clicked, this, &PDFBottomBar::nextPageAction);
    // textEdited fires for the user's edits and not for setText, so setCurrentPage does not come
    // back through controlTextDidChange.
    connect(m_current, &QLineEdit::textEdited, this, &PDFBottomBar::controlTextDidChange);
    // Made here, before any edit can arrive, because controlTextDidChange dereferences m_edits.
    m_edits = new PageBarParts::TypedEdits(m_current, [this] { controlTextDidEndEditing(); });
    layoutBar();
}

void PDFBottomBar::setTotalPages(float total)
{
    const auto n = PageBarParts::wholeNumber(total);
    if (!n)
        return;
    allPageNum = *n;
    m_all->setText(QStringLiteral("/") + QString::number(*n));
}

void PDFBottomBar::setCurrentPage(float page)
{
    // INT_MAX is turned away because the box shows n + 1, which would overflow. Page 4 is stored
    // as 4 and shown as 5.
    const auto n = PageBarParts::wholeNumber(page);
    if (!n || *n == INT_MAX)
        return;
    turnPage = *n;
    m_shownPage = *n;
    m_current->setText(QString::number(*n + 1));
}

PDFVC *PDFBottomBar::documentWindow() const
{
    return parentWidget() ? PDFVC::controllerOf(parentWidget()) : nullptr;
}

void PDFBottomBar::turnTransition(PageTurnTransition::Turn turn)
{
    // Outside a document window there is nothing to animate; the callers still go on to the
    // delegate.
    if (PDFVC *vc = documentWindow())
        vc->pageTurn()->begin(turn);
}

bool PDFBottomBar::refusedWhileAway()
{
    if (!RoomPresses::refusedWhileAway(parentWidget()))
        return false;
    // The page shown stays, and so does what the box says.
    setCurrentPage(float(m_shownPage));
    return true;
}

void PDFBottomBar::previousPageAction()
{
    if (refusedWhileAway())
        return;
    turnTransition(PageTurnTransition::Turn::fromLeft);
    if (bottomBarDelegate)
        bottomBarDelegate->previousPage(documentWindow());
}

void PDFBottomBar::nextPageAction()
{
    if (refusedWhileAway())
        return;
    turnTransition(PageTurnTransition::Turn::fromRight);
    if (bottomBarDelegate)
        bottomBarDelegate->nextPage(documentWindow());
}

void PDFBottomBar::controlTextDidChange(const QString &text)
{
    m_edits->markEdited();
    // When typedPage yields nothing, turnPage keeps its last value.
    if (const auto page = PageWindowRules::typedPage(text, allPageNum))
        turnPage = *page;
}

void PDFBottomBar::controlTextDidEndEditing()
{
    // Without pages nothing was typed that could be a page.
    if (allPageNum < 1 || refusedWhileAway())
        return;
    turnTransition(PageTurnTransition::Turn::curl);
    if (bottomBarDelegate)
        bottomBarDelegate->coursewarePageChanged(turnPage, documentWindow());
}

void PDFBottomBar::layoutBar()
{
    const int w = width();
    const int cy = height() / 2;
    // Placed from the right edge leftwards, each part measured from its neighbour. At width 400
    // the x positions are 340 for next, 290 for the total, 250 for the page box and 190 for
    // previous.
    m_next->setGeometry(w - 10 - 50, cy - 10, 50, 20);
    m_all->setGeometry(m_next->x() - 10 - 40, cy + 3 - 10, 40, 20);
    m_current->setGeometry(m_all->x() - 40, cy + 3 - 10, 40, 20);
    m_previous->setGeometry(m_current->x() - 10 - 50, cy - 10, 50, 20);
}

void PDFBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBar();
}

void PDFBottomBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(245, 241, 240));
}

// Pressing or dragging on the bar neither reaches nor drags the frame.
void PDFBottomBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void PDFBottomBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
