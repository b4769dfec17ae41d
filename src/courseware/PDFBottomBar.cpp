#include "courseware/PDFBottomBar.h"

#include "courseware/PDFVC.h"
#include "courseware/model/PageWindowRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {

QPushButton *pageButton(QWidget *parent, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    QFont font = b->font();
    font.setPixelSize(12);
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                    "color: rgb(248, 84, 21); }"
                                    "QPushButton:pressed { color: rgba(248, 84, 21, 128); }"));
    return b;
}

std::optional<int> wholeNumber(float value)
{
    if (!std::isfinite(value) || value < float(INT_MIN) || value >= 2147483648.0f)
        return std::nullopt;
    return int(value);
}

} // namespace

PDFBottomBar::PDFBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_previous(pageButton(this, QStringLiteral("上一页")))
    , m_next(pageButton(this, QStringLiteral("下一页")))
    , m_all(new QLabel(QStringLiteral("/0"), this))
    , m_current(new QLineEdit(QStringLiteral("0"), this))
{
    setCursor(Qt::ArrowCursor);
    QFont font = m_all->font();
    font.setPixelSize(12);
    m_all->setFont(font);
    m_all->setStyleSheet(QStringLiteral("color: lightgray;"));
    m_all->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_current->setFont(font);
    m_current->setAlignment(Qt::AlignCenter);
    m_current->setFrame(false);
    m_current->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    // Digits only while typing.
    m_current->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_current));
    connect(m_previous, &QPushButton::clicked, this, &PDFBottomBar::previousPageAction);
    connect(m_next, &QPushButton::clicked, this, &PDFBottomBar::nextPageAction);
    connect(m_current, &QLineEdit::textEdited, this, &PDFBottomBar::controlTextDidChange);
    connect(m_current, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus
        // after a programmatic change: only the teacher's edits report.
        if (!m_edited)
            return;
        m_edited = false;
        controlTextDidEndEditing();
    });
    layoutBar();
}

void PDFBottomBar::setTotalPages(float total)
{
    const auto n = wholeNumber(total);
    if (!n)
        return;
    allPageNum = *n;
    m_all->setText(QStringLiteral("/") + QString::number(*n));
}

void PDFBottomBar::setCurrentPage(float page)
{
    const auto n = wholeNumber(page);
    if (!n || *n == INT_MAX)
        return;
    turnPage = *n;
    m_current->setText(QString::number(*n + 1));
}

PDFVC *PDFBottomBar::documentWindow() const
{
    return parentWidget() ? PDFVC::controllerOf(parentWidget()) : nullptr;
}

void PDFBottomBar::turnTransition()
{
    // A short turn on the window's view; the page itself follows the room.
    if (PDFVC *vc = documentWindow())
        vc->view()->update();
}

void PDFBottomBar::previousPageAction()
{
    turnTransition();
    if (bottomBarDelegate)
        bottomBarDelegate->previousPage(documentWindow());
}

void PDFBottomBar::nextPageAction()
{
    turnTransition();
    if (bottomBarDelegate)
        bottomBarDelegate->nextPage(documentWindow());
}

void PDFBottomBar::controlTextDidChange(const QString &text)
{
    m_edited = true;
    if (const auto page = PageWindowRules::typedPage(text, allPageNum))
        turnPage = *page;
}

void PDFBottomBar::controlTextDidEndEditing()
{
    // Without pages nothing was typed that could be a page.
    if (allPageNum < 1)
        return;
    turnTransition();
    if (bottomBarDelegate)
        bottomBarDelegate->coursewarePageChanged(turnPage, documentWindow());
}

void PDFBottomBar::layoutBar()
{
    const int w = width();
    const int cy = height() / 2;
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
