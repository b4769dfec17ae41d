#pragma once

#include "app/shell/BaseVC.h"
#include "login/AccountList.h"
#include "login/ForgetPwdView.h"

#include <QPointer>
#include <functional>

class AlimentTextF;
class CloseButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login content of the main window: account, password and role, the
// remembered accounts, the password reset beside the form, and the refusal
// to log in while an update is forced.
//
// Main thread.
class LoginVC : public BaseVC, public AccountListDelegate, public ForgetPwdViewDelegate
{
    Q_OBJECT
public:
    explicit LoginVC(QWidget *parent = nullptr);
    ~LoginVC() override;

    bool canClickLogin = true;
    bool isSavePwd = true;
    int listCount = 0;
    // Set by the main window; called once with "login success".
    std::function<void(const QString &)> loginComplete;

    // The role codes of the pop-up's titles.
    static QString roleCodeForTitle(const QString &title);

    // Tests: the length of the slide animations.
    static void setAnimationMsForTesting(int ms);

    // Controls.
    QWidget *loginBaseView() const { return m_loginBaseView; }
    QLineEdit *accountTxt() const { return m_accountTxt; }
    QLineEdit *pwdTxt() const { return m_pwdTxt; }
    QLineEdit *pwdShowTxd() const { return m_pwdShowTxd; }
    QPushButton *loginBtn() const { return m_loginBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *minBtn() const { return m_minBtn; }
    CloseButton *forgetBtn() const { return m_forgetBtn; }
    QPushButton *openOrCloseBtn() const { return m_openOrCloseBtn; }
    QPushButton *nameSelectBtn() const { return m_nameSelectBtn; }
    QPushButton *savePwdBtn() const { return m_savePwdBtn; }
    QComboBox *userTypeBtn() const { return m_userTypeBtn; }
    QCheckBox *testEnvBox() const { return m_testEnvBox; }
    AlimentTextF *lgoinTips() const { return m_lgoinTips; }
    AlimentTextF *versionLabel() const { return m_versionLabel; }
    ForgetPwdView *forgetView();
    AccountListView *accoutlistTableView();
    AccountListAdapter *adapter();

    // Actions.
    void loginAction();
    void closeAction();
    void minimumAction();
    void forgetPwdAction();
    void showOrHidePwd();
    void selectAccout();
    void switchEnvironment();
    void showUserTypes();
    void savePwdAction();
    void performLogin();
    // Keeps the password fields equal and enables the login button.
    void controlTextDidChange();

    // AccountListDelegate
    void didSelectAccount(const AccountListModel &account) override;
    void accountCountChanged(int count) override;
    // ForgetPwdViewDelegate
    void backToLogin() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void viewDidLoad();
    void setLoginEnabled(bool enabled);
    void selectRole(const QString &code);
    void frameAccountList(int count);
    void fillPasswordFromStore(const QString &account);
    void returnPressed();
    void slide(bool toReset);
    void showSavePwd();
    void noSecretStore();
    void tellNoSecretStore(bool inMessageLine);

    QWidget *m_loginBaseView;
    QLabel *m_imageView;
    QLineEdit *m_accountTxt;
    QLineEdit *m_pwdTxt;
    QLineEdit *m_pwdShowTxd;
    QPushButton *m_loginBtn;
    QPushButton *m_closeBtn;
    QPushButton *m_minBtn;
    CloseButton *m_forgetBtn;
    QPushButton *m_openOrCloseBtn;
    QPushButton *m_nameSelectBtn;
    QPushButton *m_savePwdBtn;
    QComboBox *m_userTypeBtn;
    QCheckBox *m_testEnvBox;
    QWidget *m_accountLine;
    QWidget *m_passLine;
    AlimentTextF *m_lgoinTips;
    AlimentTextF *m_versionLabel;
    QPointer<ForgetPwdView> m_forgetView;
    QPointer<AccountListView> m_accoutlistTableView;
    QPointer<AccountListAdapter> m_adapter;
    bool m_appeared = false;
    // No secret store answers on this desktop: passwords cannot be kept.
    bool m_noSecretStore = false;
    bool m_toldNoSecretStore = false;
};
