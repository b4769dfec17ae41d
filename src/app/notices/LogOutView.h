#pragma once

#include "app/controls/ClickShield.h"

#include <QWidget>
#include <functional>

class AlimentTextF;
class QPushButton;

// The overlay that asks to confirm leaving the account: a dimmed veil over
// the whole window content with a white card ("提示", "是否退出TaliroTeacher？",
// "取消", "确定"). It swallows every click on the content below.
class LogOutView : public ClickShield
{
    Q_OBJECT
public:
    explicit LogOutView(QWidget *parent = nullptr);

    // Runs after "确定" has removed the overlay and ended the session: the
    // owner shows the login content.
    std::function<void()> onLogOut;
    // Runs last when the overlay goes, by either answer.
    std::function<void()> onDismissed;

    void closeAction();
    void logOutAction();

    QWidget *midMainView() const { return m_midMainView; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *sureBtn() const { return m_sureBtn; }
    AlimentTextF *alertLabel() const { return m_alertLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeParts();
    void remove();

    QWidget *m_midMainView;
    QPushButton *m_closeBtn;
    AlimentTextF *m_leftTipsLabel;
    AlimentTextF *m_alertLabel;
    QPushButton *m_sureBtn;
    QPushButton *m_cancelBtn;
};
