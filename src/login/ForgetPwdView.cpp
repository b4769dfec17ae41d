/*
 * Builds the form for resetting a forgotten password and runs its two requests. The code button
 * sends an SMS code and then counts down on m_timer before it can be used again. The submit button
 * checks the fields, exchanges phone and code for a login token, and then changes the password.
 * Replies hold the view through a QPointer, since it may be gone when they arrive. Both a
 * successful change and the back button reset the countdown and hand control to the delegate.
 */
#include "login/ForgetPwdView.h"

#include "api/HttpHandler.h"
#include "login/LoginHelpers.h"
#include "app/controls/CloseButton.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "core/Log.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Length of one countdown step in milliseconds, shared by all views. It is read when a countdown
// starts, so one already running keeps its pace.
int g_secondMs = 1000;

} // namespace

void ForgetPwdView::setSecondForTesting(int ms)
{
    g_secondMs = ms > 0 ? ms : 1000;
}

ForgetPwdView::ForgetPwdView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The geometry at the end of the constructor is computed once from this width, so the size has
    // to be set first.
    resize(350, 500);

    m_backBut = new CloseButton(this);
    m_backBut->setText(QStringLiteral("< 返回"));
    QFont backFont = m_backBut->font();
    backFont.setPixelSize(16);
    m_backBut->setFont(backFont);
    m_backBut->enterColor = Qt::transparent;
    m_backBut->enterTitleColor = ColorHelper::baseBackColor();
    m_backBut->exitTitleColor = ColorHelper::baseBackColor();
    setTitleColor(m_backBut, ColorHelper::baseBackColor());
    // The top-left corner of the view.
    m_backBut->setGeometry(0, 10, 80, 30);
    connect(m_backBut, &QPushButton::clicked, this, &ForgetPwdView::backAction);

    m_telField = makeField(QStringLiteral("请输入手机号"));
    m_pwdField = makeField(QStringLiteral("请输入6~20位密码"));
    m_verifyField = makeField(QStringLiteral("请输入验证码"));
    m_rePwdField = makeField(QStringLiteral("请重复输入密码"));
    // The fields are created in another order than they appear in, so the tab order is set
    // explicitly: phone, code, password, repeat.
    setTabOrder(m_telField, m_verifyField);
    setTabOrder(m_verifyField, m_pwdField);
    setTabOrder(m_pwdField, m_rePwdField);

    // The countdown's timer; running only while it counts.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ForgetPwdView::updateVerify);

    m_verifyBtn = new QPushButton(QStringLiteral("获取验证码"), this);
    m_verifyBtn->setCursor(Qt::PointingHandCursor);
    setVerifyLook(true, 15);
    connect(m_verifyBtn, &QPushButton::clicked, this, &ForgetPwdView::verifySend);

    QWidget *accountLine = makeLine();
    QWidget *rePwdLine = makeLine();
    QWidget *passLine = makeLine();
    QWidget *verifyLine = makeLine();

    m_findPwdBtn = new QPushButton(QStringLiteral("找回密码"), this);
    m_findPwdBtn->setCursor(Qt::PointingHandCursor);
    m_findPwdBtn->setStyleSheet(
        QStringLiteral("QPushButton{border:none;color:white;background:%1;font-size:17px;}")
            .arg(ColorHelper::baseBackColor().name()));
    LoginHelpers::addAccentShadow(m_findPwdBtn);
    connect(m_findPwdBtn, &QPushButton::clicked, this, &ForgetPwdView::findPwdSend);

    // The layout of the form: fields 40 high under one another, 20 apart.
    const int w = width();
    m_telField->setGeometry(10, 80, w - 20, 40);
    accountLine->setGeometry(10, 120, w - 20, 1);
    m_verifyField->setGeometry(10, 140, w - 120, 40);
    verifyLine->setGeometry(10, 180, w - 20, 1);
    // With w = 350 the code field covers 10 to 240 and this button 240 to 330, so they meet
    // without overlapping.
    m_verifyBtn->setGeometry(w - 20 - 90, 140, 90, 25);
    m_pwdField->setGeometry(10, 200, w - 20, 40);
    passLine->setGeometry(10, 240, w - 20, 1);
    m_rePwdField->setGeometry(10, 260, w - 20, 40);
    rePwdLine->setGeometry(10, 300, w - 20, 1);
    // Centred: at w = 350 the button is 200 wide with 75 left on each side.
    m_findPwdBtn->setGeometry(75, 361, w - 150, 40);
}

ForgetPwdView::~ForgetPwdView()
{
    // The overlay and notices may sit in this view; they step out by
    // themselves when it dies.
}

QLineEdit *ForgetPwdView::makeField(const QString &placeholder)
{
    auto *field = new QLineEdit(this);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont f = field->font();
    f.setPixelSize(15);
    field->setFont(f);
    field->setFixedHeight(40);
    return field;
}

// A plain QWidget paints no background by itself; auto-fill with the Window colour is what makes
// the line visible.
QWidget *ForgetPwdView::makeLine()
{
    auto *line = new QWidget(this);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    QColor grey(Qt::lightGray);
    grey.setAlphaF(0.3f);
    pal.setColor(QPalette::Window, grey);
    line->setPalette(pal);
    return line;
}

// Replaces the button's whole style sheet, so colour and font size must be given together each
// time. m_verifyBtn has to exist before the first call.
void ForgetPwdView::setVerifyLook(bool accent, int fontSize)
{
    m_verifyBtn->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:3px;color:white;background:%1;"
                       "font-size:%2px;}")
            .arg((accent ? ColorHelper::baseBackColor() : QColor(Qt::lightGray)).name())
            .arg(fontSize));
}

void ForgetPwdView::verifySend()
{
    const QString phone = m_telField->text();
    if (phone.isEmpty()) {
        DJTipHUD::showStatus(QStringLiteral("手机号不能为空"), this);
        return;
    }
    // Disabled before the request goes out, so a second click cannot send another code. A failure
    // enables it again at once; after a success stopCountdown does so.
    m_verifyBtn->setEnabled(false);
    DJLayerView::showStatus(QStringLiteral("正在发送..."), this);
    QPointer<ForgetPwdView> self(this);
    const HttpRequest::LoadingScope loading(this);
    HttpRequest::shared().sendSmsCode(
        {{QStringLiteral("mobile"), phone}},
        [self](const QVariant &) {
            DJTipHUD::showStatus(QStringLiteral("验证码已发送"), self);
            if (!self)
                return;
            // The first tick comes one full step later, and until then the button keeps its old
            // text, greyed and disabled.
            self->m_timer->start(g_secondMs);
        },
        [self](const QVariant &why) {
            // Without a word the user cannot tell a refused number from a slow network.
            const QString text = why.typeId() == QMetaType::QString && !why.toString().isEmpty()
                ? why.toString()
                : QStringLiteral("验证码发送失败");
            DJTipHUD::showStatus(text, self);
            if (!self)
                return;
            self->m_verifyBtn->setEnabled(true);
            self->setVerifyLook(true, 15);
        });
    setVerifyLook(false, 15);
}

// Shows the number first and lowers it afterwards. Starting from 50, the first tick shows 50 and
// the fiftieth shows 1; the fifty-first reaches 0 and restores the button in the same call, so the
// 0 is replaced straight away.
void ForgetPwdView::updateVerify()
{
    m_verifyBtn->setText(
        QStringLiteral("重新获取(") + QString::number(verifyCount) + QStringLiteral("s)"));
    // The countdown text is longer than the normal label, hence the smaller font on a button only
    // 90 wide.
    setVerifyLook(false, 13);
    if (verifyCount == 0) {
        stopCountdown();
        return;
    }
    --verifyCount;
}

// Returns the button and counter to their starting state. It also runs when no countdown is
// active, which is harmless because stopping an idle QTimer does nothing.
void ForgetPwdView::stopCountdown()
{
    m_timer->stop();
    verifyCount = 50;
    m_verifyBtn->setText(QStringLiteral("获取验证码"));
    m_verifyBtn->setEnabled(true);
    setVerifyLook(true, 15);
}

// clickable blocks a second submission while one is under way. It is cleared only after the checks
// have passed, so a rejected form can be sent again immediately, and both outcomes set it back if
// the view still exists.
void ForgetPwdView::findPwdSend()
{
    if (!clickable)
        return;
    const QString phone = m_telField->text();
    const QString code = m_verifyField->text();
    const QString pwd = m_pwdField->text();
    const QString rePwd = m_rePwdField->text();
    const char *problem = nullptr;
    // The first failing check supplies the only message. Two different passwords of five letters
    // each are reported as too short, not as unequal.
    if (phone.isEmpty())
        problem = "手机号不能为空";
    else if (code.isEmpty())
        problem = "验证码不能为空";
    else if (pwd.isEmpty())
        problem = "密码不能为空";
    else if (rePwd.isEmpty())
        problem = "重复密码不能为空";
    else if (LoginHelpers::characterCount(pwd) < 6)
        problem = "密码长度不能短于6位";
    else if (pwd != rePwd)
        problem = "两次密码输入不一致";
    if (problem) {
        DJTipHUD::showStatus(QString::fromUtf8(problem), this);
        return;
    }

    DJLayerView::showStatus(QStringLiteral("请稍后..."), this);
    clickable = false;
    QPointer<ForgetPwdView> self(this);
    // Shared by both requests, so a refused code and a refused password change end with the same
    // notice and an unlocked form.
    auto failed = [self](const QVariant &) {
        DJTipHUD::showStatus(QStringLiteral("设置密码失败!"), self);
        if (self)
            self->clickable = true;
    };
    // The password change sent with the token serves this box too.
    const HttpRequest::LoadingScope loading(this);
    HttpRequest::shared().requestLoginToken(
        true, phone, code,
        [self, pwd, failed](const QVariant &) {
            // If the view has gone by now, the second request is not sent and the password stays
            // as it was.
            if (!self)
                return;
            HttpRequest::shared().changePassword(
                {{QStringLiteral("pwd"), pwd}},
                [self](const QVariant &) {
                    DJTipHUD::showStatus(QStringLiteral("设置密码成功!"), self);
                    if (!self)
                        return;
                    // The form is made usable again before the delegate runs, so nothing here
                    // touches the view after control has passed to it.
                    self->clickable = true;
                    self->stopCountdown();
                    if (self->delegate)
                        self->delegate->backToLogin();
                },
                failed);
        },
        [self, failed](const QVariant &v) {
            // The waiting overlay is taken down before the failure notice appears.
            DJLayerView::dismissFrom(self);
            failed(v);
        });
}

// Resetting the countdown on the way out means the code button is ready if the same view is shown
// again.
void ForgetPwdView::backAction()
{
    stopCountdown();
    if (delegate)
        delegate->backToLogin();
}

void ForgetPwdView::closeWindow()
{
    AppShell::terminate();
}

void ForgetPwdView::minAction()
{
    LoginHelpers::miniaturizeLoginWindows();
}
