/*
 * Builds the last page of the device check and fills it from a ResultModel. The constructor makes
 * a title, four rows of caption, result and detail, and two buttons; the row fields stay empty
 * until showResult() copies the model's texts into them. Whoever sets model has to call
 * showResult() afterwards, since the assignment alone changes nothing on screen. A press goes
 * through btnAction(), which hands the button's tag to the delegate.
 */
#include "settings/devicecheck/SettingCheckResult.h"

#include "app/controls/TextLabel.h"

namespace {
// value picks the text colour: dark for the title and the results, grey for the captions.
QLabel *label(QWidget *parent, const QString &text, const QRect &frame, bool value)
{
    auto *l = new TextLabel(parent);
    QFont f = l->font();
    f.setPixelSize(14);
    l->setFont(f);
    l->setText(text);
    l->setStyleSheet(value ? QStringLiteral("color: #333333;") : QStringLiteral("color: #8A8A8A;"));
    l->setGeometry(frame);
    return l;
}
} // namespace

SettingCheckResult::SettingCheckResult(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingCheckResult"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(640, 420);

    auto *title = label(this, QStringLiteral("检测结果"), QRect(0, 24, 640, 24), true);
    title->setAlignment(Qt::AlignCenter);
    const QStringList captions {QStringLiteral("系统检测"), QStringLiteral("摄像头检测"),
        QStringLiteral("扬声器检测"), QStringLiteral("麦克风检测")};
    // Addresses of the label fields, so that the loop can assign them. Their order has to match
    // captions: index 1 is the camera in all three lists.
    QLabel **results[] = {&systemResult, &cameraResult, &louderResult, &micResult};
    QLabel **details[]
        = {&systemResultDetail, &cameraResultDetail, &louderResultDetail, &micResultDetail};
    // Rows are 56 apart from 80 on: row 2 lies at 80 + 2 * 56 = 192.
    for (int row = 0; row < 4; ++row) {
        const int y = 80 + row * 56;
        label(this, captions.at(row), QRect(120, y, 120, 24), false);
        *results[row] = label(this, QString(), QRect(260, y, 100, 24), true);
        *details[row] = label(this, QString(), QRect(380, y, 180, 24), true);
    }

    againBtn = new QPushButton(QStringLiteral("重新检测"), this);
    againBtn->setObjectName(QStringLiteral("againBtn"));
    againBtn->setProperty("tag", 0);
    againBtn->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #F85415;"
                                           " border: 1px solid #F85415; border-radius: 5px; }"));
    againBtn->setGeometry(200, 340, 100, 32);
    finishBtn = new QPushButton(QStringLiteral("完成"), this);
    finishBtn->setObjectName(QStringLiteral("finishBtn"));
    finishBtn->setProperty("tag", 1);
    finishBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: #F85415; color: white; border: 1px solid #F85415;"
                       " border-radius: 5px; }"
                       "QPushButton:disabled { background: #F9A27F; border-color: #F9A27F; }"));
    finishBtn->setGeometry(340, 340, 100, 32);
    for (QPushButton *b : {againBtn, finishBtn}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, b] { btnAction(b); });
    }
}

void SettingCheckResult::showResult()
{
    // Without a model the calls below take their texts from this one, so the optional is not read
    // while empty.
    const ResultModel empty;
    const ResultModel &m = model ? *model : empty;
    systemResult->setText(m.sysResult);
    systemResultDetail->setText(m.sysResultDetail);
    cameraResult->setText(m.camResult);
    cameraResultDetail->setText(m.camResultDetail);
    louderResult->setText(m.loudResult);
    louderResultDetail->setText(m.loudResultDetail);
    micResult->setText(m.micResult);
    micResultDetail->setText(m.micResultDetail);
}

void SettingCheckResult::btnAction(QPushButton *sender)
{
    // delegate is a plain pointer that does not notice when its object dies. delegateOwner becomes
    // null then, so testing it first keeps the call off a deleted page.
    if (delegateOwner && delegate)
        delegate->checkResultButtonClicked(sender->property("tag").toInt());
}
