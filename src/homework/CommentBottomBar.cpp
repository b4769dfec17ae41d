/*
 * Provides two homework marking widgets: a bar whose save and submit buttons forward clicks to a
 * delegate, and a white panel showing a heading above a read-only text. Child widgets are created
 * on first use by their getters, which the constructors call at once, and resizeEvent places them
 * by fixed offsets. Parent ownership by Qt frees the children with their widget.
 */
#include "homework/CommentBottomBar.h"

#include "app/controls/TextLabel.h"
#include "homework/HomeworkImageButton.h"

#include <QPainter>
#include <QPlainTextEdit>

CommentBottomBar::CommentBottomBar(QWidget *parent)
    : QWidget(parent)
{
    // Creating the buttons here makes them appear together with the bar; a child added to an
    // already visible parent stays hidden until it is shown explicitly.
    saveCommentBtn();
    submitCorrectResultBtn();
}

HomeworkImageButton *CommentBottomBar::saveCommentBtn()
{
    if (!m_saveCommentBtn) {
        m_saveCommentBtn = new HomeworkImageButton(QStringLiteral("teacherCommentSave"),
            QStringLiteral("teacherCommentSaveSelected"), QStringLiteral("保存评论"), this);
        // Connecting inside the creation branch keeps it to one connection, so repeated getter
        // calls don't make a click save twice.
        connect(
            m_saveCommentBtn, &QPushButton::clicked, this, &CommentBottomBar::saveCommentAction);
    }
    return m_saveCommentBtn;
}

HomeworkImageButton *CommentBottomBar::submitCorrectResultBtn()
{
    if (!m_submitCorrectResultBtn) {
        m_submitCorrectResultBtn = new HomeworkImageButton(QStringLiteral("submitCurHomework"),
            QStringLiteral("submitCurHomeworkSelected"), QStringLiteral("提交所有批改"), this);
        connect(m_submitCorrectResultBtn, &QPushButton::clicked, this,
            &CommentBottomBar::submitCorrectResultAction);
    }
    return m_submitCorrectResultBtn;
}

void CommentBottomBar::saveCommentAction()
{
    // Without a delegate the click is ignored.
    if (delegate)
        delegate->saveComment();
}

void CommentBottomBar::submitCorrectResultAction()
{
    if (delegate)
        delegate->submitCorrectResult();
}

void CommentBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Positions count from the right edge: in a bar 300 wide, submit sits at x = 270 and save at x
    // = 235.
    const int submitX = width() - 10 - 20;
    submitCorrectResultBtn()->move(submitX, 5);
    saveCommentBtn()->move(submitX - 15 - 20, 5);
}

FinalCorrectView::FinalCorrectView(QWidget *parent)
    : QWidget(parent)
{
    headLabel();
    textView();
}

TextLabel *FinalCorrectView::headLabel()
{
    if (!m_headLabel) {
        m_headLabel = new TextLabel(this);
        m_headLabel->setText(QStringLiteral("老师的话"));
        QFont font = m_headLabel->font();
        font.setPixelSize(16);
        m_headLabel->setFont(font);
        m_headLabel->setTextColor(Qt::black);
    }
    return m_headLabel;
}

QPlainTextEdit *FinalCorrectView::textView()
{
    if (!m_textView) {
        m_textView = new QPlainTextEdit(this);
        QFont font = m_textView->font();
        font.setPixelSize(13);
        m_textView->setFont(font);
        m_textView->setReadOnly(true);
        m_textView->setStyleSheet(QStringLiteral(
            "QPlainTextEdit { color: black; background: white; border: 1px solid lightgray; "
            "border-radius: 1px; }"));
    }
    return m_textView;
}

void FinalCorrectView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The limit at 0 keeps the size from going negative when the panel is narrower than its 20
    // pixels of side margins.
    headLabel()->setGeometry(10, 10, std::max(0, width() - 20), 20);
    // The text starts below the heading, which ends at y = 30, and leaves 10 pixels at the bottom:
    // a panel 200 high gives it 150.
    textView()->setGeometry(10, 40, std::max(0, width() - 20), std::max(0, height() - 50));
}

void FinalCorrectView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}
