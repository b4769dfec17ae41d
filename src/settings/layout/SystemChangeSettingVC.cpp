/*
 * Runs the page where the teacher chooses the camera side and the logo place for the classroom.
 * The page loads the stored choices from the service, marks them, and sends the whole set back
 * after each accepted click. Loads and saves draw from one counter, m_generation, and a load's
 * answer or a save's failure counts only if nothing newer was sent. While m_loading is set the
 * buttons are locked, so a choice is not sent before the other values are known. Failures go to
 * m_retry, which reads the settings again.
 */
#include "settings/layout/SystemChangeSettingVC.h"

#include "api/HttpHandler.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "app/shell/WindowRegistry.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "settings/Settings.h"
#include "settings/layout/SelectableButton.h"
#include "settings/model/ClassroomLayoutReply.h"
#include "settings/model/ProfileDetails.h"

#include <QJsonDocument>

namespace {
const QColor kAccent(248, 84, 21);
const QString kUnselected = QStringLiteral(":/images/ic_shezhi_weixuanzhong_normal.png");
const QString kSelected = QStringLiteral(":/images/ic_shezhi_xuanzhong.png");

// Empty when the preferences hold no usable user id; loading and saving then send nothing.
std::optional<QString> storedUserId()
{
    return ProfileDetails::text(Preferences::shared().value(PrefKeys::userId));
}

AlimentTextF *caption(QWidget *parent, const QString &text, const QRect &frame, bool bold)
{
    auto *label = new AlimentTextF(parent);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(14);
    font.setBold(bold);
    label->setFont(font);
    label->setTextColor(Qt::black);
    label->setGeometry(frame);
    return label;
}
} // namespace

// The buttons must exist before the first load, which disables them, and m_retry must exist before
// an answer can reach it.
SystemChangeSettingVC::SystemChangeSettingVC(QWidget *parent)
    : BaseVC(parent)
{
    resize(640, 450);
    setUpSubviews();
    m_retry = new ReadRetry(this, [this] {
        // The scope object lives until the block ends, so it covers the request sent by the next
        // call.
        HttpRequest::QuietScope quiet;
        loadClassroomSetting(true);
    });
    loadClassroomSetting(false);
}

void SystemChangeSettingVC::setUpSubviews()
{
    m_titleBackV = new QWidget(this);
    // A plain child widget does not paint its palette's window colour unless this is on.
    m_titleBackV->setAutoFillBackground(true);
    QPalette titlePal = m_titleBackV->palette();
    titlePal.setColor(QPalette::Window, kAccent);
    m_titleBackV->setPalette(titlePal);
    m_titleBackV->setGeometry(0, 0, 640, 30);
    m_titleLabel = new TextLabel(m_titleBackV);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(14);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setText(QStringLiteral("系统设置"));
    m_titleLabel->setGeometry((640 - 150) / 2, 5, 150, 20);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
    setPalette(pal);

    caption(this, QStringLiteral("课室设置"), QRect(40, 40, 80, 25), true);
    m_cameraSetTips = caption(this, QStringLiteral("摄像头设置"), QRect(150, 40, 80, 25), false);
    auto *logoTips = caption(this, QStringLiteral("logo展示"), QRect(150, 165, 80, 25), false);

    // The tag carries the meaning of each button: 1000 left and 1001 top for the camera, 2000 logo
    // above the teacher's picture and 2001 none. The click handlers and button() rely on these
    // numbers. The logo rows hang 25 and 50 below their caption, at y 190 and 215.
    const struct
    {
        int tag;
        QString title;
        QRect frame;
    } options[] = {
        {1000, QStringLiteral(" 左"), QRect(150, 65, 50, 14)},
        {1001, QStringLiteral(" 上"), QRect(150, 90, 50, 14)},
        {2000, QStringLiteral(" 教师摄像头画面上方"), QRect(150, logoTips->y() + 25, 160, 14)},
        {2001, QStringLiteral(" 无"), QRect(150, logoTips->y() + 50, 160, 14)},
    };
    for (const auto &o : options) {
        auto *button = new SelectableButton(this);
        button->setProperty("tag", o.tag);
        button->setText(o.title);
        button->setGeometry(o.frame);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(kUnselected));
        button->setIconSize(QSize(14, 14));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: none; text-align: left; color: #666666; font-size: 14px; }"));
        if (o.tag < 2000)
            connect(button, &QPushButton::clicked, this,
                [this, button] { cameraPositionAction(button); });
        else
            connect(button, &QPushButton::clicked, this,
                [this, button] { logoPositionAction(button); });
        m_buttons.append(button);
    }

    m_sampleImageV = new QLabel(this);
    m_sampleImageV->setGeometry(640 - 40 - 208, m_cameraSetTips->y(), 208, 133);
    m_sampleImageV->setAlignment(Qt::AlignCenter);
    showSampleImage();
}

// Returns null for a tag no button has; select() accepts that and leaves its group without a mark.
SelectableButton *SystemChangeSettingVC::button(int tag) const
{
    for (SelectableButton *b : m_buttons)
        if (b->property("tag").toInt() == tag)
            return b;
    return nullptr;
}

// Left is also the fallback for a value outside the enum. The space before the underscore is part
// of the name that is looked up.
QString SystemChangeSettingVC::sampleImageName(CameraViewDockPosition position)
{
    switch (position) {
    case CameraViewDockPosition::camera_right:
        return QStringLiteral("pic_shezhi_example _right");
    case CameraViewDockPosition::camera_top:
        return QStringLiteral("pic_shezhi_example _top");
    case CameraViewDockPosition::camera_bottom:
        return QStringLiteral("pic_shezhi_example _bottom");
    case CameraViewDockPosition::camera_left:
    default:
        return QStringLiteral("pic_shezhi_example _left");
    }
}

void SystemChangeSettingVC::showSampleImage()
{
    m_sampleName = sampleImageName(cameraPosition);
    const QPixmap sample(QStringLiteral(":/images/%1.png").arg(m_sampleName));
    // A missing picture is passed on as a null pixmap, which empties the label; only a real one is
    // scaled.
    m_sampleImageV->setPixmap(sample.isNull()
            ? sample
            : sample.scaled(m_sampleImageV->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Locks or frees all the options together. The click handlers test m_loading as well, so a call
// that does not come through an enabled button is stopped too.
void SystemChangeSettingVC::setLoading(bool loading)
{
    m_loading = loading;
    for (SelectableButton *b : m_buttons)
        b->setEnabled(!loading);
}

// Asks the service for the stored choices. A quiet load leaves the lock as it is: a retry follows
// a failure that kept the buttons locked, and the answer frees them.
void SystemChangeSettingVC::loadClassroomSetting(bool quiet)
{
    const auto userId = storedUserId();
    if (!userId)
        return; // nothing to wait for
    if (!quiet)
        setLoading(true);
    // A click after the ask leaves its answer behind: the page shows the
    // teacher's newer choice.
    const quint64 generation = ++m_generation;
    HttpRequest::shared().getClassroomSetting(*userId,
        HttpRequest::guarded(this,
            [this, generation](const QVariant &data) {
                // A load that took number 3 is ignored once another load or a save has taken 4.
                if (generation != m_generation)
                    return;
                m_retry->answered();
                setLoading(false);
                // A successful answer that is not a map carries no choices, so the page falls back
                // to its defaults.
                if (data.typeId() == QMetaType::QVariantMap)
                    applyClassroomSetting(data);
                else
                    selectDefaultChoices();
            }),
        HttpRequest::guarded(this, [this, generation](const QVariant &text) {
            if (generation != m_generation)
                return;
            // What the page showed stays, and the choices wait for the
            // service's answer: a click now would send a guess for the other
            // choice. Asked again while the page shows.
            m_retry->failed(HttpRequest::isNoAnswer(text) ? QStringLiteral("获取课堂设置布局失败")
                                                          : text.toString());
        }));
}

// Moves the mark within one group. groupSelection is a reference to the page's own pointer, so the
// same code serves camera and logo. The old mark is cleared before the new one is set, so choosing
// the marked button again leaves it marked.
void SystemChangeSettingVC::select(
    SelectableButton *target, QPointer<SelectableButton> &groupSelection)
{
    if (groupSelection) {
        groupSelection->isSelected = false;
        groupSelection->setIcon(QIcon(kUnselected));
    }
    if (target) {
        target->isSelected = true;
        target->setIcon(QIcon(kSelected));
    }
    groupSelection = target;
}

// Takes over just the fields the reply holds; an absent one keeps the page's value. Camera and
// logo are also passed on outside the page, so the classroom layout agrees with what is marked
// here.
void SystemChangeSettingVC::applyClassroomSetting(const QVariant &data)
{
    const ClassroomLayoutReply reply = ClassroomLayoutReply::read(data);
    if (reply.cameraPosition) {
        cameraPosition = *reply.cameraPosition;
        LiveRoomVLayoutManager::shared().chosenCameraSide = cameraPosition;
        if (cameraPosition == CameraViewDockPosition::camera_left)
            select(button(1000), m_cameraPostionBtn);
        else if (cameraPosition == CameraViewDockPosition::camera_top)
            select(button(1001), m_cameraPostionBtn);
        showSampleImage();
    }
    if (reply.logoPosition) {
        logoPosition = *reply.logoPosition;
        if (logoPosition == LogoLocation::logo_none)
            select(button(2001), m_logoPostionBtn);
        else if (logoPosition == LogoLocation::logo_middle)
            select(button(2000), m_logoPostionBtn);
        Settings::takeSavedLogo(logoPosition);
    }
    // No control on this page shows this value. It is kept so that save() can send it back with
    // the other two.
    if (reply.cameraAreaShow)
        m_cameraAreaShow = *reply.cameraAreaShow;
}

// Sets the values together with the marks because save() sends both: if the first click is on a
// logo option, camera left goes along with it. Nothing is sent to the service here.
void SystemChangeSettingVC::selectDefaultChoices()
{
    select(button(1000), m_cameraPostionBtn);
    select(button(2000), m_logoPostionBtn);
    cameraPosition = CameraViewDockPosition::camera_left;
    logoPosition = LogoLocation::logo_middle;
}

// Refuses the change while a classroom is open, before any mark or value is touched, so the page
// still shows the earlier choice.
void SystemChangeSettingVC::cameraPositionAction(SelectableButton *sender)
{
    if (m_loading || !sender)
        return;
    if (WindowRegistry::shared().isClassroomOpen()) {
        DJTipHUD::showStatus(QStringLiteral("设置时，请先退出课室!"), this, 2);
        return;
    }
    select(sender, m_cameraPostionBtn);
    cameraPosition = sender->property("tag").toInt() == 1000 ? CameraViewDockPosition::camera_left
                                                             : CameraViewDockPosition::camera_top;
    // The next classroom takes it, a temporary one too.
    LiveRoomVLayoutManager::shared().chosenCameraSide = cameraPosition;
    showSampleImage();
    save();
}

// Unlike the camera side, the logo may be changed while a classroom is open, and the layout
// manager gets it at once.
void SystemChangeSettingVC::logoPositionAction(SelectableButton *sender)
{
    if (m_loading || !sender)
        return;
    select(sender, m_logoPostionBtn);
    logoPosition = sender->property("tag").toInt() == 2000 ? LogoLocation::logo_middle
                                                           : LogoLocation::logo_none;
    LiveRoomVLayoutManager::shared().logoPosition = logoPosition;
    save();
}

// Sends all three values, not just the changed one, after the page has already shown the choice.
// Success is only logged.
void SystemChangeSettingVC::save()
{
    const auto userId = storedUserId();
    if (!userId)
        return;
    const quint64 generation = ++m_generation;
    // The page may be gone when the answer arrives, so the failure handler holds it weakly and
    // tests it before use.
    QPointer<SystemChangeSettingVC> self(this);
    HttpRequest::shared().saveClassroomSetting(
        *userId, cameraPosition, logoPosition, m_cameraAreaShow,
        [](const QVariant &value) {
            consoleLog(QStringLiteral("set succeed data:") + value.toString());
        },
        [self, generation](const QVariant &) {
            // With two quick clicks numbered 5 and 6, a failure of 5 is ignored, since 6 carried
            // the complete newer set.
            if (!self || generation != self->m_generation)
                return;
            // The choice may not have been kept: the teacher hears it, and the
            // page asks the service what it holds and shows that.
            self->m_retry->answered();
            // The lock must be set here because the retry loads quietly and would not set it. It
            // holds until that load is answered, so no click can send values the service may not
            // have kept.
            self->setLoading(true);
            self->m_retry->failed(QStringLiteral("课室设置保存失败，请稍后重试"));
        });
}
