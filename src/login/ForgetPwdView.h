#pragma once

#include <QPointer>
#include <QWidget>

class CloseButton;
class QLineEdit;
class QPushButton;
class QTimer;

class ForgetPwdViewDelegate
{
public:
    virtual ~ForgetPwdViewDelegate() = default;
    virtual void backToLogin() = 0;
};

// The password reset beside the login form: phone, SMS code, the new password
// twice. The code proves the phone through a login token, with which the new
// password is set. The same view serves every showing, so its countdown and
// texts carry over.
//
// Main thread.
class ForgetPwdView : public QWidget
{
    Q_OBJECT
public:
    explicit ForgetPwdView(QWidget *parent = nullptr);
    ~ForgetPwdView() override;

    ForgetPwdViewDelegate *delegate = nullptr;

    bool clickable = true;
    qint64 verifyCount = 60;
    // The countdown: running while the SMS-code button counts down.
    QTimer *timer() const { return m_timer; }

    QLineEdit *telField() const { return m_telField; }
    QLineEdit *verifyField() const { return m_verifyField; }
    QLineEdit *pwdField() const { return m_pwdField; }
    QLineEdit *rePwdField() const { return m_rePwdField; }
    QPushButton *verifyBtn() const { return m_verifyBtn; }
    QPushButton *findPwdBtn() const { return m_findPwdBtn; }
    CloseButton *backBut() const { return m_backBut; }

    void verifySend();
    void updateVerify();
    void findPwdSend();
    void backAction();
    void closeWindow();
    void minAction();

    // Tests: the length of the countdown's second.
    static void setSecondForTesting(int ms);

private:
    void stopCountdown();
    void setVerifyLook(bool enabled, int fontSize);
    QLineEdit *makeField(const QString &placeholder);
    QWidget *makeLine();

    QTimer *m_timer = nullptr;
    QLineEdit *m_telField;
    QLineEdit *m_verifyField;
    QLineEdit *m_pwdField;
    QLineEdit *m_rePwdField;
    QPushButton *m_verifyBtn;
    QPushButton *m_findPwdBtn;
    CloseButton *m_backBut;
};
