/*
 * Holds what the device panels share: the drop-downs, sliders and buttons, and the microphone,
 * camera and speaker lists behind them. Device lists of either kit are turned into common
 * DeviceItems lists, worked on there, and turned back into models for the drop-downs. A full load
 * also writes the reordered microphones and cameras back to the kit's own lists, while an update
 * touches only the drop-downs whose lists were rebuilt. User actions leave through the functions
 * given to connectSharedReports, which needs the controls buildSharedControls makes.
 */
#include "settings/devices/DeviceSettingPanel.h"

#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJTipHUD.h"
#include "platform/rtc/RtcLocalCamera.h"
#include "settings/devices/DevicePanelArt.h"
#include "settings/devices/PUIReleaseSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor hex(const QString &text)
{
    return ColorHelper::fromHexStringWithHex(text);
}

// Without a system list of its own: the default camera is the first camera
// device (the one a capture without a named device opens), and the capture
// devices are the kit's microphones and cameras.
DeviceItems::SystemDevices kitSystemDevices(
    const DeviceItems::DeviceList &microphones, const DeviceItems::DeviceList &cameras)
{
    DeviceItems::SystemDevices s;
    // May be empty; then no camera is taken as the default.
    const QString defaultId = RtcLocalCamera::defaultCameraId();
    // Microphones go in before cameras. A list the kit did not give is skipped, as are missing
    // entries within a list.
    for (const DeviceItems::DeviceList *list : {&microphones, &cameras}) {
        if (!*list)
            continue;
        for (const std::optional<DeviceItems::Device> &d : **list) {
            if (!d)
                continue;
            s.captureDevices.append(*d);
            // The pointer comparison tells which list is being walked, so a microphone with the
            // same id is not taken for the default camera.
            if (list == &cameras && !defaultId.isEmpty() && d->deviceId == defaultId)
                s.defaultCamera = *d;
        }
    }
    return s;
}

// One provider for all panels, made on first use. It stays empty until setSystemDevicesProvider is
// called, and rebuild then falls back to kitSystemDevices.
DeviceSettingPanel::SystemDevicesProvider &provider()
{
    static DeviceSettingPanel::SystemDevicesProvider p;
    return p;
}

// Copies the three shared fields and keeps order and length, as toItems does the other way. An
// index found in one form is therefore valid in the other.
QList<SelectItemModel> toModels(const QList<DeviceItems::Item> &items)
{
    QList<SelectItemModel> out;
    for (const DeviceItems::Item &i : items)
        out.append({i.title, i.id, i.segmentCourseId});
    return out;
}

QList<DeviceItems::Item> toItems(const QList<SelectItemModel> &models)
{
    QList<DeviceItems::Item> out;
    for (const SelectItemModel &m : models)
        out.append({m.title, m.id, m.segmentCourseId});
    return out;
}

// Puts the kit's own infos into the order of the common list. With old infos A, B, C and a list of
// C, A the result is C, A, B. If either side is absent, the old value comes back unchanged.
template<typename Info>
std::optional<QList<Info>> backToKit(
    const DeviceItems::DeviceList &list, const std::optional<QList<Info>> &old)
{
    if (!list || !old)
        return old;
    // The reordered entries, found again among the kit's own infos.
    QList<Info> out;
    // Each match is taken out of this copy, so one info is used only once, even when two devices
    // share both id and name.
    QList<Info> left = *old;
    for (const std::optional<DeviceItems::Device> &d : *list) {
        for (qsizetype i = 0; i < left.size(); ++i)
            if (d && left[i].deviceId == d->deviceId && left[i].deviceName == d->deviceName) {
                out.append(left.takeAt(i));
                break;
            }
    }
    // Infos the list did not name are kept at the end, so none is lost.
    out.append(left);
    return out;
}

} // namespace

// Until the first device list arrives, the microphone list holds just the disabled entry and the
// speaker list the built-in output with id "0".
DeviceSettingPanel::DeviceSettingPanel(QWidget *parent)
    : QWidget(parent)
    , micPhones({{DeviceItems::disabledTitle, DeviceItems::disabledId, QString()}})
    , speakers({{QStringLiteral("默认内建输出"), QStringLiteral("0"), QString()}})
{
    // The panel paints its own rounded background in paintEvent, so the style sheet is not to draw
    // one.
    setAttribute(Qt::WA_StyledBackground, false);
    // The board's pen cursor never shows over a panel.
    setCursor(Qt::ArrowCursor);
}

// Takes effect at the next rebuild; lists already shown stay as they are. An empty function brings
// back the fallback.
void DeviceSettingPanel::setSystemDevicesProvider(SystemDevicesProvider p)
{
    provider() = std::move(p);
}

void DeviceSettingPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    // Only the rounded shape is filled, so what lies behind the panel shows at the corners.
    p.fillPath(path, hex(QStringLiteral("#383C42")));
}

// Clicks and drags on the panel stay on it, never reaching the board below.
void DeviceSettingPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Presses on labels, icons and the title bar arrive here too, since those let the mouse
    // through.
    backgroundPressed();
}

void DeviceSettingPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DeviceSettingPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DeviceSettingPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

QLabel *DeviceSettingPanel::label(const QString &text, const QString &color, int pointSize,
    const QRect &frame, Qt::Alignment alignment)
{
    auto *l = new QLabel(text, this);
    QFont f = l->font();
    // The size is set in pixels, so the text keeps fitting the fixed frames whatever the screen's
    // dots per inch.
    f.setPixelSize(pointSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color));
    l->setAlignment(alignment);
    l->setGeometry(frame);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QLabel *DeviceSettingPanel::icon(const QString &name, const QRect &frame)
{
    auto *l = new QLabel(this);
    // The picture is square, with the shorter side of the frame as its size.
    l->setPixmap(DevicePanelArt::pixmap(name, std::min(frame.width(), frame.height())));
    l->setGeometry(frame);
    // The name lets the icon be found again among the panel's children.
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Makes the controls but leaves most of the placing to later code. It must run before the methods
// that use them, such as placeBeautyRows, connectSharedReports and applyItems, because they use
// the pointers unchecked.
void DeviceSettingPanel::buildSharedControls()
{
    const auto dropDown
        = [this](SelectLocation location, void (DeviceSettingPanel::*action)(SelectItemBtn *)) {
              auto *b = new SelectItemBtn(this);
              // A starting frame only: all three drop-downs get the same one and would cover each
              // other if left there.
              b->setGeometry(5, 400, 296, 28);
              // Each drop-down has its own location, which comes back in didSelectItem and tells
              // which list a choice belongs to.
              b->location = location;
              b->delegate = this;
              connect(b, &QPushButton::clicked, this, [this, b, action] { (this->*action)(b); });
              return b;
          };
    m_micItemBtn = dropDown(SelectLocation::middle, &DeviceSettingPanel::showMiclist);
    m_cameraItemBtn = dropDown(SelectLocation::top, &DeviceSettingPanel::showCameralist);
    m_louderItemBtn = dropDown(SelectLocation::bottom, &DeviceSettingPanel::showSpeakerlist);

    const auto slider = [this](double value) {
        auto *s = new PUIReleaseSlider(this);
        // Sliders work from 0 to 1. White and beauty start at 0, both volumes in the middle.
        s->setRange(0, 1);
        s->setValueF(value);
        s->resize(200, 30);
        return s;
    };
    m_whiteBar = slider(0);
    m_beautyBar = slider(0);
    m_speakerVolumeBar = slider(0.5);
    m_micPhoneVolumeBar = slider(0.5);

    m_micLogo = new QPushButton(this);
    m_micLogo->setFlat(true);
    m_micLogo->resize(20, 30);
    m_micLogo->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    // A button used only as a picture; clicks go through it to the panel.
    m_micLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    DevicePanelArt::setImage(m_micLogo, QStringLiteral("microphoneTipLogo"));

    m_frameGraph = new SoundWaveView(this);
    // Taken from the panel's current width, so the panel needs its size before this runs. A width
    // of 306 gives a wave 166 wide.
    m_frameGraph->resize(width() - 140, 14);
    m_frameGraph->setupLayers();

    m_horizonconvertBtn = new QPushButton(this);
    m_horizonconvertBtn->resize(12, 12);
    m_horizonconvertBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #383C42; border: 1px solid #37CC93; border-radius: 2px; }"));
    // No picture means not ticked; setConvert puts the tick in.
    DevicePanelArt::setImage(m_horizonconvertBtn, QString());

    m_speakerBtn = new CloseButton(this);
    m_speakerBtn->resize(100, 20);
    m_speakerBtn->setText(QStringLiteral("测试扬声器"));
    QFont f = m_speakerBtn->font();
    f.setPixelSize(12);
    m_speakerBtn->setFont(f);
    m_speakerBtn->setIcon(QIcon(DevicePanelArt::pixmap(QStringLiteral("louderLeftTipLogo"), 14)));
    m_speakerBtn->exitBgColor = hex(QStringLiteral("#2F3338"));
    // The same grey as the resting colour but with alpha 77 of 255, about 30 percent, so the
    // button fades under the mouse.
    m_speakerBtn->enterColor = QColor(0x2F, 0x33, 0x38, 77);
    m_speakerBtn->enterTitleColor = hex(QStringLiteral("#C0C2CC"));
    m_speakerBtn->exitTitleColor = hex(QStringLiteral("#C0C2CC"));
    m_speakerBtn->setBackgroundColor(hex(QStringLiteral("#2F3338")));
    m_speakerBtn->setCornerRadius(1);
    setTitleColor(m_speakerBtn, hex(QStringLiteral("#C0C2CC")));

    // Focus mode starts as the chosen one; markChoice swaps the two pictures later.
    m_focusModeBtn = choiceButton(QStringLiteral("classModeBtn_Selected"));
    m_commonModeBtn = choiceButton(QStringLiteral("classModeBtn2"));
}

QPushButton *DeviceSettingPanel::choiceButton(const QString &image)
{
    auto *b = new QPushButton(this);
    b->setFlat(true);
    b->resize(15, 15);
    b->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    DevicePanelArt::setImage(b, image);
    return b;
}

// The bar takes the panel's width at the time of the call and does not follow a later resize. Its
// corner radius of 5 equals the one in paintEvent, so the bar does not stick out of the rounded
// corners.
void DeviceSettingPanel::buildHead(const QRect &titleFrame)
{
    auto *head = new QWidget(this);
    head->setGeometry(0, 0, width(), 30);
    head->setStyleSheet(QStringLiteral("background: #1D2129; border-top-left-radius: 5px; "
                                       "border-top-right-radius: 5px;"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Made after the bar, so it is stacked above it.
    label(QStringLiteral("设置"), QStringLiteral("white"), 14, titleFrame, Qt::AlignCenter);
}

// Two rows of 30 pixels, each label 20 high and moved down by 5 to sit at the middle of its
// slider. With column 10, width 200 and top 100 the sliders start at x 45, are 165 wide and lie at
// y 100 and 130.
void DeviceSettingPanel::placeBeautyRows(int column, int columnWidth, int top)
{
    const QString light = QStringLiteral("#DFE5ED");
    label(QStringLiteral("美白"), light, 12, QRect(column, top + 5, 30, 20));
    m_whiteBar->setGeometry(column + 35, top, columnWidth - 35, 30);
    label(QStringLiteral("美颜"), light, 12, QRect(column, top + 35, 30, 20));
    m_beautyBar->setGeometry(column + 35, top + 30, columnWidth - 35, 30);
}

// The handlers hold copies of the reports, so the caller's object may go away afterwards. Call it
// once per panel: a second call would connect everything again and report each action twice.
void DeviceSettingPanel::connectSharedReports(const SharedReports &reports)
{
    connect(m_whiteBar, &PUIReleaseSlider::released, this, [this, reports](double v) {
        // The value is stored before reporting because each report carries both values, beauty
        // first and white second. Moving one slider thus sends the other's last value along.
        white = float(v);
        reports.beauty(beauty, white);
    });
    connect(m_beautyBar, &PUIReleaseSlider::released, this, [this, reports](double v) {
        beauty = float(v);
        reports.beauty(beauty, white);
    });
    connect(m_micPhoneVolumeBar, &PUIReleaseSlider::released, this, reports.micVolume);
    connect(m_speakerVolumeBar, &PUIReleaseSlider::released, this, reports.speakerVolume);
    connect(m_speakerBtn, &QPushButton::clicked, this, [this, reports] {
        // An empty speaker list has nothing to play through: no test, no
        // level, but a word why.
        if (speakers.isEmpty()) {
            DJTipHUD::showStatus(DeviceItems::noSpeaker, noticeHost(), 2);
            return;
        }
        reports.speakerTest();
    });
    connect(m_horizonconvertBtn, &QPushButton::clicked, this, [this, reports] {
        // Switched first, so the report carries the new state.
        setConvert(!isConvert);
        reports.mirror(isConvert);
    });
}

void DeviceSettingPanel::setClosedTitle(SelectItemBtn *button, const QString &title)
{
    button->setText(title);
    setTitleColor(button, hex(QStringLiteral("#C0C2CC")));
}

// Changes only the flag and the tick and reports nothing, so it can also be used to show a known
// state without triggering the mirror report.
void DeviceSettingPanel::setConvert(bool on)
{
    isConvert = on;
    DevicePanelArt::setImage(m_horizonconvertBtn, on ? QStringLiteral("checkBtn") : QString());
}

// Changes the two pictures only; storing the chosen mode is up to the caller.
void DeviceSettingPanel::markChoice(QPushButton *chosen, QPushButton *other)
{
    DevicePanelArt::setImage(chosen, QStringLiteral("classModeBtn_Selected"));
    DevicePanelArt::setImage(other, QStringLiteral("classModeBtn2"));
}

// Replaces all three lists and the drop-downs' items together, so the panel's lists and what the
// buttons offer stay the same.
void DeviceSettingPanel::applyItems(const DeviceItems::Lists &lists)
{
    cameras = toModels(lists.cameras);
    micPhones = toModels(lists.micPhones);
    speakers = toModels(lists.speakers);
    m_cameraItemBtn->setItems(cameras);
    m_micItemBtn->setItems(micPhones);
    m_louderItemBtn->setItems(speakers);
}

DeviceItems::Lists DeviceSettingPanel::currentLists() const
{
    return {toItems(cameras), toItems(micPhones), toItems(speakers)};
}

// Takes microphones and cameras by value, since these copies may be reordered on the way and are
// then handed to storeReordered. The speakers are only read.
void DeviceSettingPanel::rebuild(DeviceItems::DeviceList microphones,
    DeviceItems::DeviceList cameraList, const DeviceItems::DeviceList &speakerList,
    const std::function<void(const DeviceItems::DeviceList &, const DeviceItems::DeviceList &)>
        &storeReordered)
{
    // Worked out first, while the copies still have the kit's own order.
    const DeviceItems::SystemDevices system = provider()
        ? provider()(microphones, cameraList)
        : kitSystemDevices(microphones, cameraList);
    const DeviceItems::Lists lists
        = DeviceItems::rebuildDeviceItems(microphones, cameraList, speakerList, system);
    storeReordered(microphones, cameraList);
    applyItems(lists);
}

// One body for both kits' info types. Speakers are const here because only microphones and cameras
// are written back. The lambda may hold references, as rebuild calls it before returning.
template<typename Info>
void DeviceSettingPanel::loadDevices(std::optional<QList<Info>> &mics,
    std::optional<QList<Info>> &cams, const std::optional<QList<Info>> &speakerList)
{
    rebuild(DeviceItems::fromKit(mics), DeviceItems::fromKit(cams),
        DeviceItems::fromKit(speakerList),
        [&mics, &cams](
            const DeviceItems::DeviceList &shownMics, const DeviceItems::DeviceList &shownCams) {
            mics = backToKit(shownMics, mics);
            cams = backToKit(shownCams, cams);
        });
}

void DeviceSettingPanel::loadDevicesFromTRTC()
{
    loadDevices(txMicList, txCameraList, txSpeakerList);
}

void DeviceSettingPanel::loadDevicesFromAgora()
{
    loadDevices(agoraMicList, agoraCameraList, agoraSpeakerList);
}

void DeviceSettingPanel::updateDevicesFromTRTC(int kind, bool all,
    const std::optional<QList<TXMediaDeviceInfo>> &microphones,
    const std::optional<QList<TXMediaDeviceInfo>> &cameraList,
    const std::optional<QList<TXMediaDeviceInfo>> &speakerList)
{
    applyDeviceLists(DeviceItems::Kit::trtc, kind, all, DeviceItems::fromKit(microphones),
        DeviceItems::fromKit(cameraList), DeviceItems::fromKit(speakerList));
}

void DeviceSettingPanel::updateDevicesFromAgora(int kind, bool all,
    const std::optional<QList<AgoraRtcDeviceInfo>> &microphones,
    const std::optional<QList<AgoraRtcDeviceInfo>> &cameraList,
    const std::optional<QList<AgoraRtcDeviceInfo>> &speakerList)
{
    applyDeviceLists(DeviceItems::Kit::agora, kind, all, DeviceItems::fromKit(microphones),
        DeviceItems::fromKit(cameraList), DeviceItems::fromKit(speakerList));
}

// Both kits' updates meet here. The work starts from the current lists, so a list that is not
// refreshed keeps its content.
void DeviceSettingPanel::applyDeviceLists(DeviceItems::Kit kit, int kind, bool all,
    const DeviceItems::DeviceList &microphones, const DeviceItems::DeviceList &cameraList,
    const DeviceItems::DeviceList &speakerList)
{
    DeviceItems::Lists lists = currentLists();
    const QList<DeviceItems::ListKind> rebuilt = DeviceItems::refreshDeviceItems(
        lists, kit, kind, all, microphones, cameraList, speakerList);
    cameras = toModels(lists.cameras);
    micPhones = toModels(lists.micPhones);
    speakers = toModels(lists.speakers);
    // The device shown before stays shown while it is listed ("禁用" too).
    const auto refill = [this](SelectItemBtn *button, const QList<SelectItemModel> &items) {
        // Read before the button gets its new items. The disabled entry is recognised by its
        // title, and no id is passed on for it.
        const std::optional<QString> shown = button->text() == DeviceItems::disabledTitle
            ? std::nullopt
            : std::optional<QString>(button->id);
        button->setItems(items);
        showDeviceInUse(button, shown);
    };
    // Only drop-downs whose lists were rebuilt are touched. Microphones and cameras choose their
    // shown device again; the speaker button just receives its items.
    for (DeviceItems::ListKind k : rebuilt) {
        if (k == DeviceItems::ListKind::microphones)
            refill(m_micItemBtn, micPhones);
        else if (k == DeviceItems::ListKind::cameras)
            refill(m_cameraItemBtn, cameras);
        else
            m_louderItemBtn->setItems(speakers);
    }
}

// Picks the entry for id and makes the button show it. The index is found in a converted copy of
// the list, which has the same order.
void DeviceSettingPanel::showDeviceInUse(SelectItemBtn *button, const std::optional<QString> &id)
{
    const QList<SelectItemModel> &items = button->allItems;
    // With nothing to choose from, the button keeps its title and id.
    if (items.isEmpty())
        return;
    const SelectItemModel &item = items[DeviceItems::itemInUse(toItems(items), id)];
    setClosedTitle(button, item.title);
    // Title, id and course id change together, so the next refill in applyDeviceLists reads the id
    // that belongs to the shown title.
    button->id = item.id;
    button->segmentCourseId = item.segmentCourseId;
}

void DeviceSettingPanel::toggleList(SelectItemBtn *sender)
{
    // All three drop-downs are handed over, so the sender's list is toggled with the other two
    // known.
    sender->toggleListAmong({m_cameraItemBtn, m_micItemBtn, m_louderItemBtn});
}

void DeviceSettingPanel::showMiclist(SelectItemBtn *sender)
{
    toggleList(sender);
}

void DeviceSettingPanel::showCameralist(SelectItemBtn *sender)
{
    toggleList(sender);
}

void DeviceSettingPanel::showSpeakerlist(SelectItemBtn *sender)
{
    toggleList(sender);
}

// Called by a drop-down through its delegate pointer. The choice is passed on as it is; title and
// id of the button are not changed here.
void DeviceSettingPanel::didSelectItem(
    const QString &title, SelectLocation location, const QString &id)
{
    deviceItemSelected(title, location, id);
}
