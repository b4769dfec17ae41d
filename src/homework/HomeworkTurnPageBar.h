#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class HomeworkImageButton;

// The owner of the page bar: the homework window.
class HomeworkTurnPageBarDelegate
{
public:
    virtual ~HomeworkTurnPageBarDelegate() = default;
    virtual void previousPage() = 0;
    virtual void nextPage() = 0;
    virtual void turnToPage(qint64 page) = 0; // counted from 0
    virtual void submitCurrentPage() = 0;
};

// Submit the page's correction, "上一页", the page number (typed to jump),
// "/n", "下一页", from the bar's right end. The page changes only when the
// room's next message comes back.
//
// Main thread.
class HomeworkTurnPageBar : public QWidget
{
    Q_OBJECT
public:
    explicit HomeworkTurnPageBar(QWidget *parent = nullptr);

    qint64 turnPage = 0; // the page the field stands for, from 0
    qint64 allPageNum = 0;
    HomeworkTurnPageBarDelegate *delegate = nullptr; // the owner, which outlives the bar

    QLabel *pageAllLabel() const { return m_pageAllLabel; }
    QLineEdit *pageCurrentLabel() const { return m_pageCurrentLabel; }
    QPushButton *previousPageBtn() const { return m_previousPageBtn; }
    QPushButton *nextPageBtn() const { return m_nextPageBtn; }
    HomeworkImageButton *submitBtn() const { return m_submitBtn; }

    // Whole pages, truncated toward zero; values that are not finite or do
    // not fit are ignored.
    void setTotalPages(float total);
    // Shows page + 1 and makes it the page the field stands for.
    void setCurrentPage(float page);

    void previousPageHomework();
    void nextPageHomework();
    void submitCurpageHomework();
    // The page field: every edit takes the page it stands for, the end of
    // an edit reports it.
    void controlTextDidChange(const QString &text);
    void controlTextDidEndEditing();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_pageAllLabel;
    QLineEdit *m_pageCurrentLabel;
    QPushButton *m_previousPageBtn;
    QPushButton *m_nextPageBtn;
    HomeworkImageButton *m_submitBtn;
};

// The owner of the import bar: the homework window.
class HomeworkImportImgBottomBarDelegate
{
public:
    virtual ~HomeworkImportImgBottomBarDelegate() = default;
    virtual void importLocalImage() = 0;
    virtual void importScreenshot() = 0;
    virtual void addSpaceForAnswer() = 0;
};

// Import a picture, take a screenshot, more answer space: three picture
// buttons from the bar's left end, while the student is still answering.
//
// Main thread.
class HomeworkImportImgBottomBar : public QWidget
{
    Q_OBJECT
public:
    explicit HomeworkImportImgBottomBar(QWidget *parent = nullptr);

    HomeworkImportImgBottomBarDelegate *delegate = nullptr;

    HomeworkImageButton *uploadImgBtn() const { return m_uploadImgBtn; }
    HomeworkImageButton *screenShotBtn() const { return m_screenShotBtn; }
    HomeworkImageButton *addAnswerSpaceBtn() const { return m_addAnswerSpaceBtn; }

private:
    HomeworkImageButton *m_uploadImgBtn;
    HomeworkImageButton *m_screenShotBtn;
    HomeworkImageButton *m_addAnswerSpaceBtn;
};

// The strip behind the bottom bars; the pointer over it is always the arrow,
// whatever tool the canvas above uses.
//
// Main thread.
class HomeworkBottomBaseV : public QWidget
{
    Q_OBJECT
public:
    explicit HomeworkBottomBaseV(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
