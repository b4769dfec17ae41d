#include "schedule/TempClassVC.h"

#include "api/HttpHandler.h"
#include "api/LessonChannel.h"
#include "api/TempClassroomChannel.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "schedule/LessonEntry.h"
#include "schedule/model/EntryRules.h"
#include "schedule/model/Placements.h"
#include "schedule/model/TempClassroomLesson.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVariantAnimation>
#include <utility>

namespace {

const QColor kOrange(248, 84, 21);
const QColor kGrey(153, 153, 153);
const QString kAskingText = QStringLiteral("正在获取邀请码...");
const QColor kChannelText = ColorHelper::fromHexStringWithHex(QStringLiteral("#373A45"));

QFont pixelFont(int size)
{
    QFont f;
    f.setPixelSize(size);
    return f;
}

} // namespace

TempClassVC::TempClassVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    titleLabel()->setText(QStringLiteral("临时课堂"));

    auto *background = new QLabel(this);
    background->setPixmap(QPixmap(QStringLiteral(":/images/teacherTempClassBg.png")));
    background->setScaledContents(true);
    background->setGeometry(mainContentWidth - 379, mainContentHeight - 400, 379, 400);

    auto *title = new TextLabel(this);
    title->setText(QStringLiteral("创建临时课堂"));
    title->setFont(pixelFont(30));
    title->setTextColor(QColor(33, 33, 33));
    title->setGeometry(110, 165, 200, 40);

    auto *hint = new TextLabel(this);
    hint->setText(QStringLiteral("如果您想创建临时课堂，请将以下邀请码发送给学生。"));
    hint->setFont(pixelFont(15));
    hint->setTextColor(QColor(102, 102, 102));
    hint->setGeometry(110, 225, 400, 30);

    m_codeBox = new QWidget(this);
    m_codeBox->setObjectName(QStringLiteral("codeBox"));
    m_codeBox->setStyleSheet(QStringLiteral("#codeBox { background: white; border: 0.5px solid "
                                            "rgb(224,224,224); border-radius: 5px; }"));
    m_codeBox->setGeometry(110, 315, 455, 44);

    auto *codeLabel = new QPushButton(QStringLiteral("邀请码"), m_codeBox);
    codeLabel->setFlat(true);
    codeLabel->setFont(pixelFont(15));
    codeLabel->setStyleSheet(QStringLiteral(
        "background: rgb(58,63,71); color: white; border: none; border-top-left-radius: 5px;"
        " border-bottom-left-radius: 5px;"));
    codeLabel->setGeometry(0, 0, 100, 44);

    codeTextFiled = new QLineEdit(m_codeBox);
    codeTextFiled->setReadOnly(true);
    codeTextFiled->setFrame(false);
    codeTextFiled->setFont(pixelFont(15));
    codeTextFiled->setStyleSheet(QStringLiteral("color: rgb(0,122,255); background: transparent;"));
    codeTextFiled->setGeometry(120, 7, 300, 30);

    refreshB = new QPushButton(m_codeBox);
    refreshB->setFlat(true);
    refreshB->setIcon(QIcon(QStringLiteral(":/images/refreshCode.png")));
    refreshB->setIconSize(QSize(15, 15));
    refreshB->setToolTip(QStringLiteral("点击刷新邀请码"));
    refreshB->setGeometry(420, 15, 15, 15);
    connect(refreshB, &QPushButton::clicked, this, &TempClassVC::refreshAction);

    enterButton = new QPushButton(QStringLiteral("进入课室"), this);
    enterButton->setFont(pixelFont(18));
    enterButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(247,247,247); background: rgb(248,84,21); border: none;"
        " border-radius: 5px; } QPushButton:hover { background: #EA4100; }"));
    enterButton->setGeometry(110 + 455 + 40, 315, 120, 44);
    connect(enterButton, &QPushButton::clicked, this, &TempClassVC::enterRoomAction);

    statusL = new TextLabel(this);
    statusL->setFont(pixelFont(15));
    statusL->setTextColor(kOrange);
    statusL->setGeometry(110 + 110, 315 + 44 + 8, 400, 25);

    channelBtn = new QPushButton(QStringLiteral("通道T"), this);
    channelBtn->setCheckable(true);
    channelBtn->setFont(pixelFont(10));
    channelBtn->setProperty("tag", 9);
    channelBtn->setStyleSheet(QStringLiteral(
        "QPushButton { border: 0.5px solid #E0E0E0; border-radius: 2px; background: white;"
        " color: #373A45; }"));
    channelBtn->setGeometry(110, 315 + 44 + 10, 100, 25);
    connect(channelBtn, &QPushButton::clicked, this, &TempClassVC::channelBtnAction);

    channelBtnIcon = new QLabel(channelBtn);
    channelBtnIcon->setPixmap(QPixmap(QStringLiteral(":/images/channelNormal.png")));
    channelBtnIcon->setScaledContents(true);
    channelBtnIcon->setGeometry(100 - 5 - 9, (25 - 6) / 2, 9, 6);

    setChannelTitle(LessonChannel::isChannelT(Global::shared().channelKey), Qt::black);

    m_codeRetry = new ReadRetry(this, [this] {
        HttpRequest::QuietScope quiet;
        loadCode(true);
    });
    loadCode(false);
}

void TempClassVC::loadCode(bool quiet, bool tellFailure)
{
    if (!quiet)
        m_codeRetry->answered();
    // The code asked for last wins: an answer overtaken by a refresh would
    // put back the code the refresh replaced.
    const quint64 generation = ++m_codeGeneration;
    const quint64 channelGeneration = m_channelGeneration;
    setAsking(true);
    QPointer<TempClassVC> self(this);
    HttpRequest::shared().getTempClassroom(
        [self, generation, channelGeneration](const QVariant &value) {
            if (self && generation != self->m_codeGeneration)
                return;
            if (self) {
                self->m_codeRetry->answered();
                self->setAsking(false);
            }
            const QVariantMap data = value.toMap();
            if (value.typeId() == QMetaType::QVariantMap) {
                const QVariant code = data.value(QStringLiteral("inviteCode"));
                if (self && code.typeId() == QMetaType::QString)
                    self->codeTextFiled->setText(code.toString());
                const QVariant key = data.value(QStringLiteral("channelKey"));
                // A channel chosen since the ask is newer than this answer.
                const bool chosenSince = self && channelGeneration != self->m_channelGeneration;
                if (key.typeId() == QMetaType::QString && !chosenSince) {
                    Global::shared().channelKey = key.toString();
                    const bool t = LessonChannel::isChannelT(key.toString());
                    Global::shared().isTRTC = t;
                    Preferences::shared().setBool(t, PrefKeys::channelKey);
                    if (self) {
                        self->m_serviceTRTC = t;
                        self->setChannelTitle(t, kChannelText);
                        self->channelLearnt(t);
                    }
                }
            }
            if (self)
                self->statusL->setText(QString());
        },
        [self, generation, tellFailure](const QVariant &text) {
            if (self && generation == self->m_codeGeneration)
                self->codeRequestFailed(text, tellFailure);
        });
}

void TempClassVC::codeRequestFailed(const QVariant &text, bool tell)
{
    setAsking(false);
    if (!tell) {
        m_codeRetry->failed(QString());
        return;
    }
    // Without the service's own words the request hands "邀请码无效": the
    // page says what failed instead. Unanswered, a refresh may have made a
    // new code all the same; the retry below learns which code holds.
    const QString given = HttpRequest::isNoAnswer(text) ? QString() : text.toString();
    const QString reason = given.isEmpty() || given == QStringLiteral("邀请码无效")
        ? QStringLiteral("获取邀请码失败，请点击刷新重试")
        : given;
    statusL->setTextColor(kOrange);
    statusL->setText(reason);
    // The code shown stays, and the service is asked which code holds: a
    // refresh whose answer was lost may have made a new one.
    m_codeRetry->failed(reason);
}

void TempClassVC::showEvent(QShowEvent *event)
{
    BaseSubTabVC::showEvent(event);
    // A chat's invitation makes a new code while another tab shows: back on
    // this tab, the page asks quietly which code holds now.
    if (event->spontaneous())
        return;
    if (m_shownBefore && !m_codeRetry->failing()) {
        HttpRequest::QuietScope quiet;
        loadCode(true);
    }
    m_shownBefore = true;
}

void TempClassVC::setChannelTitle(bool trtc, const QColor &color)
{
    channelBtn->setText(trtc ? QStringLiteral("通道T") : QStringLiteral("通道S"));
    setTitleColor(channelBtn, color);
    // The switch offers the other channel than the one shown: a lesson
    // entered since may have left the program's own channel elsewhere.
    m_shownTRTC = trtc;
    if (m_switch)
        m_switch->tRTC = trtc;
}

void TempClassVC::setAsking(bool asking)
{
    codeTextFiled->setStyleSheet(asking
            ? QStringLiteral("color: rgb(153,153,153); background: transparent;")
            : QStringLiteral("color: rgb(0,122,255); background: transparent;"));
    if (asking && (statusL->text().isEmpty() || statusL->text() == kAskingText)) {
        statusL->setTextColor(kGrey);
        statusL->setText(kAskingText);
    } else if (!asking && statusL->text() == kAskingText) {
        statusL->setText(QString());
    }
    if (!asking)
        statusL->setTextColor(kOrange);
}

VerticalSwitchTable *TempClassVC::verticalSwitchV()
{
    if (!m_switch) {
        m_switch = new VerticalSwitchTable(this);
        m_switch->setGeometry(rect());
        m_switch->delegate = this;
        m_switch->hide();
    }
    return m_switch;
}

void TempClassVC::refreshAction()
{
    // One turn of the button while the new code is fetched. The turn starts
    // from the picture itself: a press mid-turn would otherwise keep a
    // turned frame as the button's icon.
    auto *spin = new QVariantAnimation(refreshB);
    spin->setDuration(250);
    spin->setStartValue(0.0);
    spin->setEndValue(-360.0);
    const QIcon icon(QStringLiteral(":/images/refreshCode.png"));
    connect(spin, &QVariantAnimation::valueChanged, refreshB, [this, icon](const QVariant &v) {
        QPixmap pm = icon.pixmap(15, 15);
        if (pm.isNull())
            return;
        QTransform t;
        t.rotate(v.toDouble());
        refreshB->setIcon(QIcon(pm.transformed(t, Qt::SmoothTransformation)));
    });
    connect(
        spin, &QVariantAnimation::finished, refreshB, [this, icon] { refreshB->setIcon(icon); });
    spin->start(QAbstractAnimation::DeleteWhenStopped);

    // Asked by the teacher: a failure is told again.
    m_codeRetry->answered();
    const quint64 generation = ++m_codeGeneration;
    setAsking(true);
    QPointer<TempClassVC> self(this);
    // The channel the page shows, not the last lesson's.
    TempClassroomChannel::refresh(
        m_shownTRTC ? QStringLiteral("T") : QStringLiteral("S"),
        [self, generation](const QVariant &code) {
            if (!self || generation != self->m_codeGeneration)
                return;
            self->setAsking(false);
            if (code.typeId() == QMetaType::QString)
                self->codeTextFiled->setText(code.toString());
            self->statusL->setText(QString());
        },
        [self, generation](const QVariant &text) {
            if (self && generation == self->m_codeGeneration)
                self->codeRequestFailed(text);
        });
}

void TempClassVC::channelBtnAction()
{
    if (Global::shared().liveWindowCreated) {
        if (QWidget *key = QApplication::activeWindow())
            DJTipHUD::showStatus(QStringLiteral("请退出课室再切换通道"), key, 2);
        return;
    }
    if (!channelBtn->isChecked()) {
        closeSwitch();
        return;
    }
    channelBtnIcon->setPixmap(QPixmap(QStringLiteral(":/images/channelNormal.png"))
                                  .transformed(QTransform().rotate(180)));
    const QRect button(channelBtn->mapTo(this, QPoint(0, 0)), channelBtn->size());
    VerticalSwitchTable *sw = verticalSwitchV();
    sw->setGeometry(rect());
    const double h = height();
    LessonEntry::placeSwitchCard(sw,
        Placements::toTopDown(Placements::channelSwitchCard(Placements::toTopDown(button, h)), h)
            .toRect());
    sw->tRTC = m_shownTRTC;
    sw->show();
    sw->raise();
}

void TempClassVC::closeSwitch()
{
    if (m_switch)
        m_switch->hide();
    channelBtnIcon->setPixmap(QPixmap(QStringLiteral(":/images/channelNormal.png")));
}

void TempClassVC::didChooseChannel(bool trtc)
{
    if (!m_switch || trtc == m_switch->tRTC)
        return;
    ++m_channelGeneration;
    m_channelPending.reset();
    LessonChannel::choose(trtc);
    m_switch->tRTC = trtc;
    setChannelTitle(trtc, Qt::black);
    DJLayerView::showStatus(QStringLiteral("正在切换中...."), this);
    QPointer<TempClassVC> self(this);
    HttpRequest::shared().updateTempClassroomChannel(
        trtc ? QStringLiteral("T") : QStringLiteral("S"),
        [self, trtc](const QVariant &data) {
            DJLayerView::dismissFrom(self);
            if (self) {
                self->m_serviceTRTC = trtc;
                DJTipHUD::showStatus(QStringLiteral("切换成功"), self, 2);
            }
            if (data.typeId() == QMetaType::QVariantMap)
                consoleLog(QStringLiteral("刷新channel成功"));
        },
        [self, trtc](const QVariant &text) {
            DJLayerView::dismissFrom(self);
            if (!self)
                return;
            if (!HttpRequest::isNoAnswer(text)) {
                self->channelRefused(trtc);
                return;
            }
            // No answer: the service may have switched all the same (a
            // stalled one does it once it runs again). The choice is told as
            // unknown and the service is asked which it holds until it
            // answers; that answer is what the page then shows.
            self->m_channelPending = trtc;
            self->setChannelTitle(trtc, kGrey);
            DJTipHUD::showOutcome(
                LessonChannel::switchUnknownText(), self, 4, {}, QStringLiteral("tempChannel"));
            HttpRequest::QuietScope quiet;
            self->loadCode(true, false);
        });
}

void TempClassVC::channelRefused(bool trtc)
{
    DJTipHUD::showStatus(QStringLiteral("切换失败"), this, 2);
    // The button and the switch go back to the channel the service held, so
    // choosing the refused one again asks again; then the service is asked
    // which it holds, as an answer lost on the way may have changed it. A
    // service out of reach fails that ask too: the switch's failure stays the
    // one told.
    const bool held = m_serviceTRTC.value_or(!trtc);
    LessonChannel::choose(held);
    setChannelTitle(held, kChannelText);
    HttpRequest::QuietScope quiet;
    loadCode(true, false);
}

void TempClassVC::channelLearnt(bool trtc)
{
    const std::optional<bool> chosen = std::exchange(m_channelPending, std::nullopt);
    if (!chosen)
        return;
    DJTipHUD::showOutcome(
        LessonChannel::switchLearntText(*chosen, trtc), this, 2, {}, QStringLiteral("tempChannel"));
}

void TempClassVC::didClickBackground()
{
    channelBtn->setChecked(false);
    closeSwitch();
}

void TempClassVC::enterRoomAction()
{
    if (!LessonEntry::singleClassroomRule(this))
        return;
    const QString code = codeTextFiled->text();
    if (code.isEmpty()) {
        DJTipHUD::showStatus(QStringLiteral("无邀请码，请刷新重试"), this, 1);
        return;
    }
    LessonEntry::applyBoardGeometry(this);
    DJLayerView::showStatus(QStringLiteral("正在获取临时课堂信息.."), this);
    QPointer<TempClassVC> self(this);
    HttpRequest::shared().getTempClassroomInfo(
        code,
        [self](const QVariant &data) {
            if (self)
                self->parseTempClassroom(data);
        },
        [self](const QVariant &text) {
            if (!self)
                return;
            DJLayerView::dismissFrom(self);
            self->statusL->setText(LessonEntry::temporaryInfoFailure(text));
        });
}

void TempClassVC::parseTempClassroom(const QVariant &data)
{
    DJLayerView::dismissFrom(this);
    const auto parsed = LessonEntry::readTemporary(data.toMap());
    if (!parsed)
        return;
    Global::shared().channelKey = parsed->lesson->channelKey;
    enterClassroom(parsed->lesson, parsed->pid);
}

void TempClassVC::enterClassroom(const ScheduleDetailmodelPtr &lesson, std::optional<qint64> pid)
{
    Global::shared().isStudyHubRoom = false;
    Global::shared().isTempClass = true;
    DJLayerView::showStatus(QStringLiteral("正在进入房间.."), this);
    // Without a room number there is no room to enter: never room 0.
    const auto room = EntryRules::roomId(pid);
    if (!room) {
        DJLayerView::dismissFrom(this);
        DJTipHUD::showStatus(QStringLiteral("获取房间号失败，请重试"), this, 2);
        return;
    }
    LessonEntry::openTemporary(this, lesson, *room);
}
