#pragma once

#include <QWidget>

class HomeworkImageButton;
class QPlainTextEdit;
class TextLabel;

// The owner of the comment bar: the homework window.
class CommentBottomBarDelegate
{
public:
    virtual ~CommentBottomBarDelegate() = default;
    virtual void submitCorrectResult() = 0;
    virtual void saveComment() = 0;
};

// Save the comment and submit every correction: two picture buttons at the
// bar's right end. The bar sends nothing itself.
//
// Main thread.
class CommentBottomBar : public QWidget
{
    Q_OBJECT
public:
    explicit CommentBottomBar(QWidget *parent = nullptr);

    CommentBottomBarDelegate *delegate = nullptr; // the owner, which outlives the bar

    HomeworkImageButton *saveCommentBtn();
    HomeworkImageButton *submitCorrectResultBtn();

    void saveCommentAction();
    void submitCorrectResultAction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomeworkImageButton *m_saveCommentBtn = nullptr;
    HomeworkImageButton *m_submitCorrectResultBtn = nullptr;
};

// "老师的话" over the comment, which the owner fills and makes editable while
// the comment may still change.
//
// Main thread.
class FinalCorrectView : public QWidget
{
    Q_OBJECT
public:
    explicit FinalCorrectView(QWidget *parent = nullptr);

    TextLabel *headLabel();
    QPlainTextEdit *textView();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TextLabel *m_headLabel = nullptr;
    QPlainTextEdit *m_textView = nullptr;
};
