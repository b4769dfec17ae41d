/*
 * Lays out an orange title bar with the detail view filling the space below it. The children are
 * created once by setUpSubviews, and resizeEvent alone positions them, both at the start and on
 * every later size change.
 */
#include "homework/errorbook/ErroDetailVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "homework/errorbook/ErrorDetailView.h"
#include "homework/errorbook/HistoryWindowVC.h"

#include <QApplication>

namespace {
const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kTitleHeight = 30;
} // namespace

ErroDetailVC::ErroDetailVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(540, 600);
    setUpSubviews();
}

void ErroDetailVC::setUpSubviews()
{
    m_titleBack = new QWidget(this);
    m_titleBack->setAutoFillBackground(true);
    QPalette pal = m_titleBack->palette();
    pal.setColor(QPalette::Window, kOrange);
    m_titleBack->setPalette(pal);

    m_titleLabel = new AlimentTextF(this);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setHorizontalAlignment(Qt::AlignHCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(14);
    m_titleLabel->setFont(font);
    m_titleLabel->setText(QStringLiteral("错题详情"));

    m_closeButton = new CloseButton(this);
    m_closeButton->setImage(QIcon(QStringLiteral(":/images/close_white.png")));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    connect(m_closeButton, &QPushButton::clicked, this, &ErroDetailVC::closeWindow);
    m_closeButton->hide();

    m_erroDetailV = new ErrorDetailView(this);
    // The size was set before these children existed, so they are placed once by hand. The null
    // event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
}

void ErroDetailVC::resizeEvent(QResizeEvent *event)
{
    if (event)
        BaseVC::resizeEvent(event);
    const int w = width();
    m_titleBack->setGeometry(0, 0, w, kTitleHeight);
    m_titleLabel->setGeometry(0, 0, w, kTitleHeight);
    // Keeps 10 free on the right: at a width of 540 the button starts at 510.
    m_closeButton->setGeometry(w - 10 - 20, 5, 20, 20);
    m_erroDetailV->setGeometry(0, kTitleHeight, w, qMax(0, height() - kTitleHeight));
}

// Closes every top-level HistoryWindow, not just the one holding this page. Qt returns the list by
// value, so closing windows does not disturb the loop.
void ErroDetailVC::closeWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HistoryWindow *>(top))
            window->close();
    }
}
