/*
 * Drives the login form from filling in a remembered account to the finished login. Edits in
 * either password field pass through controlTextDidChange, which keeps the two alike and decides
 * whether the login button works. The chosen role travels through the preferences: the picker or a
 * remembered account writes it and performLogin reads it back. Passwords missing from a remembered
 * account come from the secret store by callback, so the answers are checked against what the form
 * shows by then. The account list and the reset view are built on first use, and slide swaps the
 * form with the reset view.
 */
#include "login/LoginVC.h"

#include "api/HttpHandler.h"
#include "api/UpdateGate.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextFields.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "login/LoginHelpers.h"
#include "platform/secrets/SecretStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

// The form and the reset view share this size. The fixed control positions below are written for
// it, and slide uses the width as its distance.
constexpr int kWidth = 350;
constexpr int kHeight = 500;
// One value for all login screens of the process; slide reads it when it builds its animations.
int g_animationMs = 250;

// The titles stand above kRoles because that table copies them at start-up, and the globals of one
// source file are initialised in the order they are written.
const QString kPrompt = QStringLiteral("请选择您的角色");
const QString kTeacher = QStringLiteral("老师");
const QString kPlanner = QStringLiteral("学规师");
const QString kManager = QStringLiteral("学管师");

const QString kNoSecretStore = QStringLiteral("当前桌面无法记住密码");

// The roles of the picker: the service's code and the title shown.
const std::pair<QString, QString> kRoles[] = {{QStringLiteral("2"), kTeacher},
    {QStringLiteral("3"), kPlanner}, {QStringLiteral("4"), kManager}};

// Removes the four characters wherever they stand, not just at the ends: " ab c" becomes "abc".
// Other Unicode spaces stay.
QString withoutWhiteSpace(QString text)
{
    for (const QChar c : QStringLiteral(" \t\n\r"))
        text.remove(c);
    return text;
}

void setFontSize(QWidget *w, int px)
{
    QFont f = w->font();
    f.setPixelSize(px);
    w->setFont(f);
}

// Returns the opacity effect of the widget and installs one at full opacity if there is none. A
// widget holds a single graphics effect, so installing this one deletes an effect of another kind
// that was there.
QGraphicsOpacityEffect *opacityOf(QWidget *w)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(1.0);
        w->setGraphicsEffect(effect);
    }
    return effect;
}

// Qt cannot paint an effect inside another widget's effect (the button
// shadows inside a fading view come out blank and stop later repaints), so
// while a view fades the effects below it rest.
void setChildEffectsEnabled(QWidget *w, bool enabled)
{
    // findChildren searches all levels below the widget but leaves out the widget itself, so the
    // fade on the view keeps running while the shadows beneath it rest.
    for (QWidget *child : w->findChildren<QWidget *>())
        if (QGraphicsEffect *effect = child->graphicsEffect())
            effect->setEnabled(enabled);
}

} // namespace

void LoginVC::setAnimationMsForTesting(int ms)
{
    // A negative length restores the 250 ms default; 0 is accepted and makes a slide finish at
    // once.
    g_animationMs = ms >= 0 ? ms : 250;
}

// Compares whole titles with the role table. A text that is not in it, the picker's prompt
// included, gives "4".
QString LoginVC::roleCodeForTitle(const QString &title)
{
    for (const auto &[code, roleTitle] : kRoles)
        if (roleTitle == title)
            return code;
    return QStringLiteral("4");
}

LoginVC::LoginVC(QWidget *parent)
    : BaseVC(parent)
{
    setFixedSize(kWidth, kHeight);

    // The form and the controls it holds.
    m_loginBaseView = new QWidget(this);
    // The form is placed by hand and not by a layout, because slide animates its position and a
    // layout would pull it back.
    m_loginBaseView->setGeometry(0, 0, kWidth, kHeight);
    m_loginBaseView->setAutoFillBackground(true);

    m_imageView = new QLabel(m_loginBaseView);
    m_imageView->setPixmap(QPixmap(QStringLiteral(":/images/loginLogo.png")));
    m_imageView->setScaledContents(true);
    m_imageView->setGeometry(135, 70, 80, 80);

    m_closeBtn = new QPushButton(m_loginBaseView);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/images/closeBtn.png")));
    m_closeBtn->setFlat(true);
    m_closeBtn->setToolTip(QStringLiteral("关闭"));
    m_closeBtn->setGeometry(318, 10, 22, 22);
    connect(m_closeBtn, &QPushButton::clicked, this, &LoginVC::closeAction);

    m_minBtn = new QPushButton(m_loginBaseView);
    m_minBtn->setIcon(QIcon(QStringLiteral(":/images/minBtn.png")));
    m_minBtn->setFlat(true);
    m_minBtn->setGeometry(290, 10, 22, 22);
    connect(m_minBtn, &QPushButton::clicked, this, &LoginVC::minimumAction);

    auto field = [this](bool secret, const QString &placeholder) {
        // Both draw their text cursor in the program's orange.
        QLineEdit *f = secret ? new ColorSecureSearchFieldCell(m_loginBaseView)
                              : new ColorSearchFieldCell(m_loginBaseView);
        f->setPlaceholderText(placeholder);
        f->setFrame(false);
        f->setAttribute(Qt::WA_MacShowFocusRect, false);
        setFontSize(f, 17);
        f->setStyleSheet(QStringLiteral("QLineEdit{background:#f7f7f7;color:black;"
                                        "selection-background-color:%1;}")
                             .arg(ColorHelper::baseBackColor().name()));
        // textEdited reports only what the user types. Code that fills a field with setText
        // therefore has to call controlTextDidChange itself, or the login button keeps its old
        // state.
        connect(f, &QLineEdit::textEdited, this, &LoginVC::controlTextDidChange);
        connect(f, &QLineEdit::returnPressed, this, &LoginVC::returnPressed);
        return f;
    };
    m_accountTxt = field(false, QStringLiteral("请输入账号"));
    m_accountTxt->setGeometry(38, 230, 267, 35);
    m_pwdTxt = field(true, QStringLiteral("请输入密码"));
    m_pwdTxt->setGeometry(38, 293, 267, 35);

    m_nameSelectBtn = new QPushButton(m_loginBaseView);
    m_nameSelectBtn->setCheckable(true);
    m_nameSelectBtn->setFlat(true);
    m_nameSelectBtn->setIcon(QIcon(QStringLiteral(":/images/down_arrow_highlight.png")));
    m_nameSelectBtn->setGeometry(307, 235, 25, 25);
    connect(m_nameSelectBtn, &QPushButton::clicked, this, &LoginVC::selectAccout);

    m_openOrCloseBtn = new QPushButton(m_loginBaseView);
    m_openOrCloseBtn->setCheckable(true);
    m_openOrCloseBtn->setFlat(true);
    m_openOrCloseBtn->setIcon(QIcon(QStringLiteral(":/images/pwdHidden.png")));
    m_openOrCloseBtn->setGeometry(307, 298, 25, 25);
    connect(m_openOrCloseBtn, &QPushButton::clicked, this, &LoginVC::showOrHidePwd);

    m_forgetBtn = new CloseButton(m_loginBaseView);
    m_forgetBtn->setText(QStringLiteral("找回密码"));
    setFontSize(m_forgetBtn, 12);
    m_forgetBtn->setCornerRadius(3);
    m_forgetBtn->exitTitleColor = ColorHelper::baseBackColor();
    m_forgetBtn->enterTitleColor = Qt::white;
    setTitleColor(m_forgetBtn, ColorHelper::baseBackColor());
    m_forgetBtn->setGeometry(240, 340, 65, 20);
    connect(m_forgetBtn, &QPushButton::clicked, this, &LoginVC::forgetPwdAction);

    m_loginBtn = new QPushButton(QStringLiteral("登录"), m_loginBaseView);
    setFontSize(m_loginBtn, 17);
    m_loginBtn->setGeometry(38, 378, 267, 40);
    LoginHelpers::addAccentShadow(m_loginBtn);
    connect(m_loginBtn, &QPushButton::clicked, this, &LoginVC::loginAction);

    m_testEnvBox = new QCheckBox(QStringLiteral("测试环境"), m_loginBaseView);
    setFontSize(m_testEnvBox, 11);
    m_testEnvBox->setGeometry(10, 476, 80, 18);
    connect(m_testEnvBox, &QCheckBox::clicked, this, &LoginVC::switchEnvironment);

    // Comes last because it reads the positions, texts and style of the fields created above.
    viewDidLoad();
}

LoginVC::~LoginVC() = default;

void LoginVC::viewDidLoad()
{
    Preferences &prefs = Preferences::shared();
    // The default role is written before the remembered accounts are read, so that the role of the
    // newest account can replace it further down.
    prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);

    auto line = [this](const QRect &frame) {
        auto *l = new QWidget(m_loginBaseView);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, Qt::lightGray);
        l->setPalette(pal);
        l->setGeometry(frame);
        return l;
    };
    // From 18 right of the form's edge to the fields' trailing edge.
    m_accountLine = line(
        QRect(18, m_accountTxt->geometry().bottom() + 1, m_pwdTxt->geometry().right() + 1 - 18, 1));
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. The password field
    // spans x 38 to 304 and y 293 to 327, so this line starts at (18, 328) and is 304 + 1 - 18 =
    // 287 wide.
    m_passLine = line(
        QRect(18, m_pwdTxt->geometry().bottom() + 1, m_pwdTxt->geometry().right() + 1 - 18, 1));

    m_savePwdBtn = new QPushButton(QStringLiteral("记住密码"), m_loginBaseView);
    m_savePwdBtn->setFlat(true);
    m_savePwdBtn->setIconSize(QSize(13, 13));
    m_savePwdBtn->setGeometry(30, 342, 90, 17);
    showSavePwd();
    connect(m_savePwdBtn, &QPushButton::clicked, this, &LoginVC::savePwdAction);
    // The box says whether the password will truly be kept.
    SecretStore::shared().probe([screen = QPointer<LoginVC>(this)](bool answers) {
        // The QPointer turns null when the screen is destroyed, so an answer that comes after that
        // is dropped.
        if (screen && !answers)
            screen->noSecretStore();
    });

    m_userTypeBtn = new QComboBox(m_loginBaseView);
    m_userTypeBtn->addItems({kPrompt, kTeacher, kPlanner, kManager});
    m_userTypeBtn->setCurrentIndex(0);
    setFontSize(m_userTypeBtn, 16);
    m_userTypeBtn->setStyleSheet(QStringLiteral("QComboBox{color:#3A3F47;}"));
    m_userTypeBtn->setGeometry(35, 178, 294, 30);
    // activated fires only for a choice made by the user. When selectRole changes the picker from
    // code, showUserTypes does not run and the stored role is not touched.
    connect(m_userTypeBtn, &QComboBox::activated, this, &LoginVC::showUserTypes);

    QPalette formPal = m_loginBaseView->palette();
    formPal.setColor(
        QPalette::Window, ColorHelper::fromHexStringWithHex(QStringLiteral("0xf7f7f7")));
    m_loginBaseView->setPalette(formPal);

    // The readable twin of the password field lies exactly over it and starts hidden.
    // showOrHidePwd decides which of the two is seen.
    m_pwdShowTxd = new ColorSearchFieldCell(m_loginBaseView);
    m_pwdShowTxd->setGeometry(m_pwdTxt->geometry());
    m_pwdShowTxd->setFrame(false);
    setFontSize(m_pwdShowTxd, 17);
    m_pwdShowTxd->setStyleSheet(m_pwdTxt->styleSheet());
    m_pwdShowTxd->setText(m_pwdTxt->text());
    m_pwdShowTxd->hide();
    connect(m_pwdShowTxd, &QLineEdit::textEdited, this, &LoginVC::controlTextDidChange);
    connect(m_pwdShowTxd, &QLineEdit::returnPressed, this, &LoginVC::returnPressed);

    m_lgoinTips = new AlimentTextF(m_loginBaseView);
    m_lgoinTips->setGeometry(0, 438, kWidth, 30);
    setFontSize(m_lgoinTips, 12);
    m_lgoinTips->setHorizontalAlignment(Qt::AlignHCenter);
    m_lgoinTips->setTextColor(ColorHelper::baseBackColor());

    // The newest saved account fills the form.
    if (const auto list = SavedAccounts::entries()) {
        // Kept for the first framing of the account list, which is built only when it is asked
        // for.
        listCount = int(list->size());
        if (listCount >= 1) {
            const AccountListModel first = AccountListModel::fromDictionary(list->first().toMap());
            m_accountTxt->setText(first.name.value_or(QString()));
            m_pwdTxt->setText(first.password.value_or(QString()));
            controlTextDidChange();
            // An entry with a name but no password has its password fetched from the secret store.
            // The form can be used meanwhile.
            if (first.name && !first.password)
                fillPasswordFromStore(*first.name);
            // The entry is looked up directly because only a stored role may replace the default.
            // Without one, "2" stays in the preferences and the picker stays on its prompt.
            const QVariant role = list->first().toMap().value(QStringLiteral("userType"));
            if (role.isValid()) {
                prefs.setValue(first.userType, PrefKeys::loginUserType);
                selectRole(first.userType);
            }
        }
    }
    // Also covers the case without a remembered account: both fields are empty then, and the login
    // button starts disabled.
    controlTextDidChange();

    const QString version = QCoreApplication::applicationVersion();
    m_versionLabel = new AlimentTextF(this);
    // A child of the screen and not of the form, so it does not move when the form slides. The
    // left edge 350 / 2 - 100 = 75 centres its width of 200.
    m_versionLabel->setGeometry(kWidth / 2 - 100, kHeight - 20, 200, 20);
    setFontSize(m_versionLabel, 13);
    m_versionLabel->setHorizontalAlignment(Qt::AlignHCenter);
    m_versionLabel->setTextColor(Qt::lightGray);
    if (!version.isEmpty())
        m_versionLabel->setText(QStringLiteral("当前版本:") + version);
}

void LoginVC::fillPasswordFromStore(const QString &account)
{
    // The secret store answers later; keep what the user typed meanwhile.
    SavedAccounts::readPassword(account, this, [this, account](const QString &password) {
        // An answer counts only for the account still in the field. If the user picks one account
        // and then another, the late answer for the first no longer matches and is dropped. An
        // empty answer changes nothing either.
        if (m_accountTxt->text() != account || !m_pwdTxt->text().isEmpty()
            || !m_pwdShowTxd->text().isEmpty() || password.isEmpty())
            return;
        // Both fields get the text, because controlTextDidChange copies from whichever is in use
        // and would otherwise overwrite the new password with the old content of the other.
        m_pwdTxt->setText(password);
        m_pwdShowTxd->setText(password);
        controlTextDidChange();
    });
}

void LoginVC::showEvent(QShowEvent *event)
{
    BaseVC::showEvent(event);
    // A window can be shown many times, for instance when it is restored. Only the first showing
    // may select the texts and move the focus; later ones leave the user's selection alone.
    if (m_appeared)
        return;
    m_appeared = true;
    // The password field ends up with the focus.
    selectAllWithCursorColor(m_accountTxt, ColorHelper::baseBackColor());
    selectAllWithCursorColor(m_pwdTxt, ColorHelper::baseBackColor());
}

// The enabled state is more than a look: returnPressed tests it too, so disabling the button also
// blocks the Enter key.
void LoginVC::setLoginEnabled(bool enabled)
{
    m_loginBtn->setEnabled(enabled);
    m_loginBtn->setStyleSheet(enabled
            ? QStringLiteral("QPushButton{border:1px solid lightgray;background:%1;color:white;}")
                  .arg(ColorHelper::baseBackColor().name())
            : QStringLiteral(
                "QPushButton{border:1px solid lightgray;background:white;color:lightgray;}"));
}

void LoginVC::controlTextDidChange()
{
    if (!m_pwdShowTxd)
        return;
    // isHidden tells whether the field itself was hidden, and stays false while merely its window
    // is not on screen yet. So during construction the secret field counts as the source, and a
    // remembered password reaches the readable one. setText does not emit textEdited, so the copy
    // does not call this method again.
    if (m_pwdTxt->isHidden())
        m_pwdTxt->setText(m_pwdShowTxd->text());
    else
        m_pwdShowTxd->setText(m_pwdTxt->text());
    // The account is tested as typed, blanks included; performLogin removes them later. The
    // password needs six user-perceived characters, so five leave the button disabled whatever the
    // account is.
    setLoginEnabled(
        !m_accountTxt->text().isEmpty() && LoginHelpers::characterCount(m_pwdTxt->text()) >= 6);
}

// Enter in a text field obeys the same condition as the button: with a password of four characters
// it does nothing.
void LoginVC::returnPressed()
{
    if (m_loginBtn->isEnabled())
        performLogin();
}

void LoginVC::loginAction()
{
    performLogin();
}

// Sends the login request unless an update is forced, the account is blank or another login is
// still unanswered. These checks come before any change to the message line or canClickLogin, so a
// refused attempt needs no undoing there.
void LoginVC::performLogin()
{
    // shared() may give null, and then no update stands in the way. When one is forced, the notice
    // is shown, a new check is started and nothing is sent.
    if (UpdateGate *gate = UpdateGate::shared(); gate && gate->isForced()) {
        DJTipHUD::showStatus(QStringLiteral("请务必更新到最新版本"), this, 2);
        gate->checkForUpdatesNow();
        return;
    }
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    const QString account = withoutWhiteSpace(m_accountTxt->text());
    // The stripped name goes back into the field, so the form shows the account that is sent.
    m_accountTxt->setText(account);
    if (account.isEmpty()) {
        // An account of blanks is no account: the button goes by what is left.
        controlTextDidChange();
        return;
    }
    if (!canClickLogin)
        return;
    // Closed from here until the service answers, so a second click or Enter sends no second
    // request. Both callbacks below must open it again, or the form could not log in any more.
    canClickLogin = false;
    m_lgoinTips->setText(QStringLiteral("正在登录..."));
    QString role = Preferences::shared().stringForKey(PrefKeys::loginUserType);
    // Falls back to "2" when the preference holds no valid value.
    if (!Preferences::shared().value(PrefKeys::loginUserType).isValid())
        role = QStringLiteral("2");

    // The password goes out exactly as typed; only the account is stripped of blanks.
    HttpRequest::shared().liveLogin(role, account, m_pwdTxt->text(),
        HttpRequest::guarded(this,
            [this](const QVariant &) {
                canClickLogin = true;
                m_lgoinTips->setText(QString());
                // With the box unticked an empty password is passed in place of the typed one. The
                // window is captured now because the failure callback may run when this screen is
                // gone and can no longer be asked for it.
                SavedAccounts::rememberAccount(m_accountTxt->text(),
                    isSavePwd ? m_pwdTxt->text() : QString(),
                    Preferences::shared().stringForKey(PrefKeys::loginUserType),
                    [screen = QPointer<LoginVC>(this), where = QPointer<QWidget>(window())] {
                        // The store went away after the screen asked.
                        if (screen) {
                            // The flag limits the notice to one per screen, whether the probe or
                            // this callback finds the missing store first.
                            if (!screen->m_toldNoSecretStore)
                                screen->tellNoSecretStore(false);
                        } else if (where) {
                            DJTipHUD::showStatus(kNoSecretStore, where, 2);
                        }
                    });
                // Found out while this login was under way: said now.
                if (m_noSecretStore && !m_toldNoSecretStore)
                    tellNoSecretStore(false);
                HttpRequest::shared().getIMUserSig();
                // An empty std::function throws when called, so the call is made only if a handler
                // was set.
                if (loginComplete)
                    loginComplete(QStringLiteral("login success"));
            }),
        HttpRequest::guarded(this, [this](const QVariant &why) {
            canClickLogin = true;
            // The service's reason is shown if it is a text, otherwise a general failure message.
            // The typed account and password stay for another try.
            m_lgoinTips->setText(
                why.typeId() == QMetaType::QString ? why.toString() : QStringLiteral("登录失败"));
        }));
}

void LoginVC::closeAction()
{
    AppShell::terminate();
}

void LoginVC::minimumAction()
{
    // The windows are minimised once, in the loop's initialiser; the countdown then writes one log
    // line for each.
    for (int i = LoginHelpers::miniaturizeLoginWindows(); i > 0; --i)
        consoleLog(QStringLiteral("登录被最小化了"));
}

void LoginVC::showOrHidePwd()
{
    // The button is checkable and has already switched when clicked arrives, so its state is the
    // wanted one. Only visibility changes here, since controlTextDidChange has kept the texts
    // equal.
    const bool show = m_openOrCloseBtn->isChecked();
    m_pwdShowTxd->setVisible(show);
    m_pwdTxt->setVisible(!show);
    m_openOrCloseBtn->setIcon(QIcon(
        show ? QStringLiteral(":/images/pwdShown.png") : QStringLiteral(":/images/pwdHidden.png")));
}

void LoginVC::switchEnvironment()
{
    const Qt::CheckState state = m_testEnvBox->checkState();
    if (state == Qt::PartiallyChecked)
        return;
    Preferences::shared().setBool(state == Qt::Checked, PrefKeys::IsTestEnvi);
}

void LoginVC::showUserTypes()
{
    const QString code = m_userTypeBtn->currentIndex() < 0
        ? QStringLiteral("4")
        : roleCodeForTitle(m_userTypeBtn->currentText());
    // performLogin reads the role from this preference and not from the picker, so a choice takes
    // effect only through this write.
    Preferences::shared().setValue(code, PrefKeys::loginUserType);
}

// An unknown code leaves the picker as it is. The preference is not written here; callers store
// the role themselves.
void LoginVC::selectRole(const QString &code)
{
    for (const auto &[roleCode, title] : kRoles)
        if (roleCode == code)
            m_userTypeBtn->setCurrentText(title);
}

void LoginVC::savePwdAction()
{
    // Without a secret store a click only repeats the explanation, and isSavePwd stays false.
    if (m_noSecretStore) {
        tellNoSecretStore(true);
        return;
    }
    isSavePwd = !isSavePwd;
    showSavePwd();
}

// Draws the box from isSavePwd. It has to be called after each change of that flag, because the
// button is not checkable and holds no state of its own.
void LoginVC::showSavePwd()
{
    m_savePwdBtn->setIcon(QIcon(isSavePwd ? QStringLiteral(":/images/savePwd.png")
                                          : QStringLiteral(":/images/unsavePwd.png")));
    m_savePwdBtn->setStyleSheet(
        QStringLiteral("QPushButton{border:none;text-align:left;font-size:12px;color:%1;}")
            .arg(isSavePwd ? ColorHelper::baseBackColor().name() : QStringLiteral("#9E9EA8")));
    m_savePwdBtn->setText(QStringLiteral("记住密码"));
}

// Unticks the box for the rest of this screen's life. If a login is under way it stays silent, and
// the success callback finds m_noSecretStore set with m_toldNoSecretStore still false and gives
// the notice.
void LoginVC::noSecretStore()
{
    m_noSecretStore = true;
    isSavePwd = false;
    showSavePwd();
    // A login under way owns the message line; its success tells instead.
    if (canClickLogin && !m_toldNoSecretStore)
        tellNoSecretStore(true);
}

void LoginVC::tellNoSecretStore(bool inMessageLine)
{
    // Set for both ways of telling, so that the automatic notices do not repeat. A click on the
    // box calls this without looking at the flag.
    m_toldNoSecretStore = true;
    if (inMessageLine)
        m_lgoinTips->setText(kNoSecretStore);
    else
        DJTipHUD::showStatus(kNoSecretStore, window(), 2);
}

// Builds the list hidden and without a parent; selectAccout puts it into the form when it is first
// opened.
AccountListView *LoginVC::accoutlistTableView()
{
    if (!m_accoutlistTableView) {
        m_accoutlistTableView = new AccountListView;
        m_accoutlistTableView->hide();
        // frameAccountList calls this method again. That ends at once only because
        // m_accoutlistTableView is already set; framing before the assignment would recurse
        // without end.
        frameAccountList(listCount);
    }
    return m_accoutlistTableView;
}

AccountListAdapter *LoginVC::adapter()
{
    if (!m_adapter) {
        m_adapter = new AccountListAdapter(accoutlistTableView()->tableView(), this);
        // Through the delegate a chosen row arrives at didSelectAccount and a new row count at
        // accountCountChanged.
        m_adapter->delegate = this;
    }
    return m_adapter;
}

void LoginVC::frameAccountList(int count)
{
    // Hangs below the account field and stops 25 above the form's bottom.
    const QRect field = m_accountTxt->geometry();
    // The account field ends at y 264, so the list starts at 265 and has 500 - 265 - 25 = 210
    // pixels at most. Fewer rows make it shorter, and a count of 0 gives a height of 0.
    const int room = kHeight - (field.bottom() + 1) - 25;
    const int h = qMin(room, count * AccountListAdapter::rowHeight);
    accoutlistTableView()->setGeometry(field.x(), field.bottom() + 1, 310, qMax(0, h));
}

void LoginVC::selectAccout()
{
    if (m_nameSelectBtn->isChecked()) {
        AccountListView *list = accoutlistTableView();
        // Done before show(), because setParent hides a widget. raise() then lifts the list above
        // the controls it overlaps.
        if (!list->parentWidget())
            list->setParent(m_loginBaseView);
        adapter();
        list->show();
        list->raise();
        // The accounts are read anew at each opening, so one remembered since the last time is
        // included.
        if (const auto entries = SavedAccounts::entries()) {
            QList<AccountListModel> items;
            for (const QVariant &e : *entries)
                items.append(AccountListModel::fromDictionary(e.toMap()));
            adapter()->setItems(items);
        }
    } else if (m_accoutlistTableView) {
        // Uses the member and not the accessor, which would build the list just to hide it.
        m_accoutlistTableView->hide();
    }
}

void LoginVC::didSelectAccount(const AccountListModel &account)
{
    // An entry without a name cannot fill the form; the list stays open and nothing changes.
    if (!account.name)
        return;
    m_accountTxt->setText(*account.name);
    const QString password = account.password.value_or(QString());
    // A missing password empties both fields. This must come before the secret store is asked,
    // since fillPasswordFromStore drops its answer when either field still holds text.
    m_pwdTxt->setText(password);
    m_pwdShowTxd->setText(password);
    if (!account.password)
        fillPasswordFromStore(*account.name);
    Preferences::shared().setValue(account.userType, PrefKeys::loginUserType);
    selectRole(account.userType);
    setLoginEnabled(true);
    accoutlistTableView()->hide();
    // setChecked does not emit clicked, so selectAccout does not run. That is why the list is
    // hidden separately, and the next click on the arrow opens it again.
    m_nameSelectBtn->setChecked(false);
}

void LoginVC::accountCountChanged(int count)
{
    frameAccountList(count);
}

// Plain widgets ignore a mouse press and pass it to their parent, so a press on a bare part of the
// form arrives here and closes the account list.
void LoginVC::mousePressEvent(QMouseEvent *event)
{
    m_nameSelectBtn->setChecked(false);
    if (m_accoutlistTableView)
        m_accoutlistTableView->hide();
    BaseVC::mousePressEvent(event);
}

ForgetPwdView *LoginVC::forgetView()
{
    if (!m_forgetView) {
        m_forgetView = new ForgetPwdView;
        m_forgetView->resize(kWidth, kHeight);
        m_forgetView->delegate = this;
        // Starts fully transparent, so the first slide has a fade from 0 to 1 to run.
        opacityOf(m_forgetView)->setOpacity(0.0);
    }
    return m_forgetView;
}

void LoginVC::forgetPwdAction()
{
    ForgetPwdView *view = forgetView();
    if (!view->parentWidget()) {
        view->setParent(this);
        // Placed just beyond the right edge, at x 350, for the first slide to bring in. Later
        // calls skip this, as the slide back leaves the view in the same place.
        view->move(kWidth, 0);
        view->show();
    }
    slide(true);
}

void LoginVC::backToLogin()
{
    slide(false);
}

// Moves and fades both views at once. No start values are set, so each property begins from its
// current value.
void LoginVC::slide(bool toReset)
{
    ForgetPwdView *view = forgetView();
    auto *group = new QParallelAnimationGroup(this);
    auto add = [group](QObject *target, const QByteArray &property, const QVariant &end) {
        auto *a = new QPropertyAnimation(target, property, group);
        a->setDuration(g_animationMs);
        a->setEndValue(end);
        group->addAnimation(a);
    };
    // Both views travel 350 pixels the same way, so they stay edge to edge. Towards the reset the
    // form goes from 0 to -350 and the reset view from 350 to 0.
    add(m_loginBaseView, "pos", toReset ? QPoint(-kWidth, 0) : QPoint(0, 0));
    add(opacityOf(m_loginBaseView), "opacity", toReset ? 0.0 : 1.0);
    add(view, "pos", toReset ? QPoint(0, 0) : QPoint(kWidth, 0));
    add(opacityOf(view), "opacity", toReset ? 1.0 : 0.0);
    // The view about to come in may have been hidden at the end of an earlier slide, so both are
    // shown before the start.
    for (QWidget *w : {static_cast<QWidget *>(m_loginBaseView), static_cast<QWidget *>(view)}) {
        setChildEffectsEnabled(w, false);
        w->show();
    }
    // At the end a view shown in full drops its fade and gets its effects
    // back; a faded-out one is hidden.
    connect(group, &QAbstractAnimation::finished, this, [this, view = QPointer<QWidget>(view)] {
        for (QWidget *w : {static_cast<QWidget *>(m_loginBaseView), view.data()}) {
            // The reset view may have been destroyed during the slide; its QPointer then gives
            // null and it is skipped.
            auto *fade = w ? qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()) : nullptr;
            if (!fade)
                continue;
            if (fade->opacity() >= 1.0) {
                // Passing null deletes the fade effect. The next slide gets a new one at 1.0 from
                // opacityOf, which is the right start for fading out.
                w->setGraphicsEffect(nullptr);
                setChildEffectsEnabled(w, true);
            } else if (fade->opacity() <= 0.0) {
                // The hidden view keeps its effect at 0, so its next fade-in starts from there.
                // The effects below it stay off until it is shown in full again.
                w->hide();
            }
        }
    });
    // The group deletes itself with its animations once it stops, so each slide builds a new one.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
