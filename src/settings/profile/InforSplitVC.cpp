/*
 * Builds the personal page and keeps its avatar current. The constructor makes the parts through
 * getters that create them on first use, places them and asks the service for the avatar's
 * address; loadIcon then fetches the picture into the button. A later notification of a new avatar
 * goes to the same loadIcon. Callbacks that may come late are guarded against the page or the
 * button being gone.
 */
#include "settings/profile/InforSplitVC.h"

#include "api/HttpHandler.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ImageHelpers.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "app/shell/AppInfo.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "settings/avatar/UpdateIconController.h"
#include "settings/avatar/UpdateIconWindow.h"
#include "settings/model/ProfileDetails.h"
#include "settings/profile/AvatarButton.h"
#include "settings/profile/InforView.h"

#include "core/Preferences.h"

namespace {
const QColor kAccent(248, 84, 21);
} // namespace

InforSplitVC::InforSplitVC(QWidget *parent)
    : BaseVC(parent)
{
    setGeometry(422, 0, 600, 630);
    setupUI();
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::updateUserIconFinish,
        [this](const Notification &n) { receiveUpdateUserIcon(n.object); });
}

QPixmap InforSplitVC::defaultAvatar()
{
    return QPixmap(QStringLiteral(":/images/avatarDefault.png"));
}

void InforSplitVC::setupUI()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 249, 247));
    setPalette(pal);

    m_background = new QLabel(this);
    m_background->setPixmap(QPixmap(QStringLiteral(":/images/mineBackImage.png")));
    m_background->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_background->setScaledContents(false);
    m_background->lower();

    // These two calls create the widgets that placeParts uses without a null check, so they and
    // the version label must come before it.
    inforViewBack();
    hugeIconView();

    m_versionLabel = new AlimentTextF(this);
    QFont font = m_versionLabel->font();
    font.setPixelSize(15);
    m_versionLabel->setFont(font);
    m_versionLabel->setTextColor(kAccent);
    const QString version = AppInfo::version();
    // Without a version the label stays blank instead of showing the bare word "version".
    m_versionLabel->setText(version.isEmpty() ? QString() : QStringLiteral("version ") + version);
    placeParts();
    loadHeadImage();
}

AvatarButton *InforSplitVC::iconV()
{
    if (!m_iconV) {
        m_iconV = new AvatarButton(hugeIconView());
        m_iconV->setGeometry(50, 10, 100, 100);
        m_iconV->setToolTip(QStringLiteral("点击上传头像"));
        m_iconV->setPicture(defaultAvatar());
        connect(m_iconV, &QPushButton::clicked, this, &InforSplitVC::refreshIconImage);
    }
    return m_iconV;
}

TextLabel *InforSplitVC::nameL()
{
    if (!m_nameL) {
        m_nameL = new TextLabel(hugeIconView());
        m_nameL->setGeometry(0, 120, 200, 30);
        m_nameL->setTextColor(kAccent);
        QFont font = m_nameL->font();
        font.setPixelSize(25);
        m_nameL->setFont(font);
        m_nameL->setAlignment(Qt::AlignCenter);
        const QString name = ProfileDetails::text(Preferences::shared().value(PrefKeys::userName))
                                 .value_or(QString());
        // The font has to be set before this, as the text is measured with the label's current
        // metrics. A name wider than the label's 200 pixels ends in an ellipsis, and the tooltip
        // keeps it whole. The name is read once, when the label is made.
        m_nameL->setText(m_nameL->fontMetrics().elidedText(name, Qt::ElideRight, 200));
        m_nameL->setToolTip(name);
    }
    return m_nameL;
}

QWidget *InforSplitVC::hugeIconView()
{
    if (!m_hugeIconView) {
        // The member is set before iconV and nameL run, because both call hugeIconView again for
        // their parent. That inner call finds the widget and returns at once; were the member set
        // last, the calls would recurse without end.
        m_hugeIconView = new QWidget(this);
        m_hugeIconView->resize(200, 200);
        iconV();
        nameL();
    }
    return m_hugeIconView;
}

QWidget *InforSplitVC::inforViewBack()
{
    if (!m_inforViewBack) {
        m_inforViewBack = new QWidget(this);
        m_inforViewBack->resize(300, 202);
        // The panel reads the stored login in its own constructor, so no fill call is needed here.
        m_inforV = new InforView(m_inforViewBack);
    }
    return m_inforViewBack;
}

void InforSplitVC::placeParts()
{
    m_background->setGeometry(rect());
    // Scaled from the resource each time and not from the label's present picture, so repeated
    // resizing doesn't blur it. The picture keeps its proportions and may leave part of the label
    // uncovered.
    const QPixmap back = QPixmap(QStringLiteral(":/images/mineBackImage.png"));
    if (!back.isNull())
        m_background->setPixmap(back.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The panel keeps 20 pixels from the right edge and the version 10 from the bottom: at 600 x
    // 630 the panel starts at x 280 and the version at y 590.
    m_inforViewBack->setGeometry(width() - 20 - 300, 148, 300, 202);
    m_hugeIconView->setGeometry(0, 100, 200, 200);
    m_versionLabel->setGeometry(10, height() - 10 - 30, 100, 30);
}

void InforSplitVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    // A resize that comes before setupUI has made the parts has nothing to place.
    if (m_background)
        placeParts();
}

void InforSplitVC::loadHeadImage()
{
    // Made once and reused, since its closure calls this method again for each repeat. The
    // QuietScope lasts only while the repeated request is being issued.
    if (!m_headRetry) {
        m_headRetry = new ReadRetry(this, [this] {
            HttpRequest::QuietScope quiet;
            loadHeadImage();
        });
    }
    HttpRequest::shared().getHeadImageUrl(HttpRequest::guarded(this,
                                              [this](const QVariant &v) {
                                                  // Any reply on this path counts as answered, even
                                                  // one that is not a text; such a reply just leaves
                                                  // the picture as it is.
                                                  m_headRetry->answered();
                                                  if (v.typeId() == QMetaType::QString)
                                                      loadIcon(v.toString());
                                              }),
        // The picture shown stays; the teacher's own comes once the service
        // answers.
        HttpRequest::guarded(this, [this](const QVariant &) {
            m_headRetry->failed(QStringLiteral("头像加载失败，请稍后重试"));
        }));
}

void InforSplitVC::loadIcon(const QString &address)
{
    AvatarButton *button = iconV();
    // The load may finish after the button is destroyed; the guard then reads null and the result
    // is dropped. A result that is not ok puts the default avatar in place of whatever the button
    // shows.
    QPointer<AvatarButton> guard(button);
    ImageHelpers::loadImage(
        button, QUrl(address), button->picture(),
        [guard](const QPixmap &p) {
            if (guard)
                guard->setPicture(p);
        },
        [guard](const WebImageResult &result) {
            if (guard && !result.ok())
                guard->setPicture(defaultAvatar());
        });
}

void InforSplitVC::receiveUpdateUserIcon(const QVariant &object)
{
    // The notice is shown for every such notification, but the avatar is reloaded only when the
    // notification carries its address as a text.
    DJTipHUD::showStatus(QStringLiteral("头像设置成功"), this, 1);
    if (object.typeId() == QMetaType::QString)
        loadIcon(object.toString());
}

void InforSplitVC::refreshIconImage()
{
    auto *windowController = new UpdateIconWindowContrl;
    windowController->relateContentVC = new UpdateIconController;
    windowController->showRelatedContent();
    windowController->showEditorWindow();
}
