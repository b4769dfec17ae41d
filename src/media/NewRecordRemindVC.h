#pragma once

#include "app/shell/BaseVC.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

class AlimentTextF;

class NewRecordReadyProtocol
{
public:
    virtual ~NewRecordReadyProtocol() = default;
    virtual void recordReadyAction(bool open) = 0;
};

class NewRecordCancelProtocol
{
public:
    virtual ~NewRecordCancelProtocol() = default;
    virtual void recordCancelAction(bool sure) = 0;
    virtual void leaveRemindAction(bool sure) = 0;
};

// The start-recording strip: a question with "开启" and "忽略".
class NewRecordReadyView : public QWidget
{
    Q_OBJECT
public:
    explicit NewRecordReadyView(QWidget *parent = nullptr);

    NewRecordReadyProtocol *delegate = nullptr;

    AlimentTextF *tipSLabel() const { return m_tipSLabel; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *openRecordBtn() const { return m_openRecordBtn; }

    void cancelAction();
    void sureAction();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void setupUI();

    AlimentTextF *m_tipSLabel;
    QPushButton *m_cancelBtn;
    QPushButton *m_openRecordBtn;
};

// The card of the stop-recording question (isRecordTip) and of the leave
// question (not isRecordTip): a header with a close cross, the message,
// "取消" and "确定".
class NewRecordCancelView : public QWidget
{
    Q_OBJECT
public:
    explicit NewRecordCancelView(QWidget *parent = nullptr);

    bool isRecordTip = true;
    NewRecordCancelProtocol *delegate = nullptr;

    // The texts for the current isRecordTip; the owner sets it first.
    void setRecordTip();

    AlimentTextF *headTitleL() const { return m_headTitleL; }
    AlimentTextF *contentLabel() const { return m_contentLabel; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *sureBtton() const { return m_sureBtton; }
    QPushButton *closeBtn() const { return m_closeBtn; }

    void cancelAction();
    void sureAction();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void setupUI();
    void answer(bool sure);

    QWidget *m_headBack;
    AlimentTextF *m_headTitleL;
    AlimentTextF *m_contentLabel;
    QPushButton *m_cancelBtn;
    QPushButton *m_sureBtton;
    QPushButton *m_closeBtn;
};

// The reminder's content: one strip and one card, one shown at a time,
// inside the reminder window it fills; each answer goes to the closure its
// owner installed (none set: dropped). Return answers with the confirming
// button, Escape with the other. The reminder itself hides nothing; the owner
// hides its window.
//
// Main thread.
class NewRecordRemindVC : public BaseVC,
                          public NewRecordReadyProtocol,
                          public NewRecordCancelProtocol
{
    Q_OBJECT
public:
    explicit NewRecordRemindVC(QWidget *parent = nullptr);

    std::function<void(bool)> closue;
    std::function<void(bool)> leaveRemindClosure;

    NewRecordCancelView *cancelTipView() const { return m_cancelTipView; }
    NewRecordReadyView *recordReadyView() const { return m_recordReadyView; }

    void recordReadyAction(bool open) override;
    void recordCancelAction(bool sure) override;
    void leaveRemindAction(bool sure) override;

    // The strip or the card, whichever is shown; null for neither.
    QWidget *shownPrompt() const;

protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void setupPrompts();

    NewRecordReadyView *m_recordReadyView;
    NewRecordCancelView *m_cancelTipView;
};
