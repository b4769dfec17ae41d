/*
 * Builds the settings page and carries its controls' actions out. A click on the cache row runs
 * the current web data cleaner and shows a notice when that reports back. The recording controls
 * are loaded from RecordingSettings once, at construction, and write back when the user operates
 * them. The cleaner is one replaceable function shared by all pages of this type.
 */
#include "settings/profile/SettingSplitVc.h"

#include "app/controls/TextLabel.h"
#include "app/notices/DJTipHUD.h"
#include "settings/model/RecordingSettings.h"
#include "web/WebProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {
// Returned by reference so that setWebDataCleaner can replace it; until then it is
// clearWebProfile.
SettingSplitVc::WebDataCleaner &cleaner()
{
    static SettingSplitVc::WebDataCleaner c = &SettingSplitVc::clearWebProfile;
    return c;
}
} // namespace

namespace {

// A white row with rounded corners, as the cache row draws itself.
class RoundedRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(), 5, 5);
    }
};

} // namespace

SettingBaseBar::SettingBaseBar(QWidget *parent)
    : QPushButton(parent)
    , m_leftLabel(new AlimentTextF(this))
    , m_rightImg(new QLabel(this))
{
    setFlat(true);
    setText(QString());
    setCursor(Qt::PointingHandCursor);
    m_leftLabel->setTextColor(Qt::black);
    QFont font = m_leftLabel->font();
    font.setPixelSize(15);
    m_leftLabel->setFont(font);
    // Lets clicks on the caption reach the button beneath, so the whole row reacts; the same goes
    // for the chevron.
    m_leftLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rightImg->setPixmap(QPixmap(QStringLiteral(":/images/littleRight.png")));
    m_rightImg->setScaledContents(true);
    m_rightImg->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingBaseBar::resizeEvent(QResizeEvent *)
{
    m_leftLabel->setGeometry(5, 0, 90, height());
    m_rightImg->setGeometry(width() - 20, 10, 20, 20);
}

// The base class's painting is not called, so the button's own face and text are not drawn;
// caption and chevron are child widgets and paint themselves.
void SettingBaseBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), 5, 5);
}

SettingSplitVc::SettingSplitVc(QWidget *parent)
    : BaseVC(parent)
{
    setGeometry(422, 0, 600, 630);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
    setPalette(pal);
    setUpSubviews();
}

void SettingSplitVc::setUpSubviews()
{
    m_cacheRow = new SettingBaseBar(this);
    m_cacheRow->leftLabel()->setText(QStringLiteral("清空缓存"));
    // setChoose acts only on tag 0.
    m_cacheRow->setProperty("tag", 0);
    connect(m_cacheRow, &QPushButton::clicked, this, [this] { setChoose(m_cacheRow); });

    // The recording choices share one row like the cache row's, so they
    // read as settings and not as controls left on the page.
    m_recordingRow = new RoundedRow(this);
    m_definitionCaption = new AlimentTextF(m_recordingRow);
    m_definitionCaption->setTextColor(Qt::black);
    QFont captionFont = m_definitionCaption->font();
    captionFont.setPixelSize(15);
    m_definitionCaption->setFont(captionFont);
    m_definitionCaption->setText(RecordingSettings::definitionTitles().value(0));

    m_hardwareEncoder = new QCheckBox(QStringLiteral("推流硬编"), m_recordingRow);
    m_hardwareEncoder->setChecked(RecordingSettings::hardwareEncoderForced());
    // clicked comes from the user and not from setChecked, so loading the stored state above
    // writes nothing back.
    connect(m_hardwareEncoder, &QCheckBox::clicked, this, &SettingSplitVc::switchHardwareEncoder);

    m_definition = new QComboBox(m_recordingRow);
    m_definition->addItems(RecordingSettings::definitionTitles());
    QFont font = m_definition->font();
    font.setPixelSize(14);
    m_definition->setFont(font);
    m_definition->setStyleSheet(QStringLiteral("QComboBox { color: #3A3F47; }"));
    // A stored 480 becomes "480p" and selects index 3; an absent value reads as 0, becomes "720p"
    // and selects index 1; 500 finds nothing and gives -1.
    const int stored = m_definition->findText(
        RecordingSettings::titleForDefinition(RecordingSettings::chosenDefinition()));
    // A stored value without an item leaves the prompt shown.
    m_definition->setCurrentIndex(stored >= 0 ? stored : 0);
    // activated is sent only for a user's choice, so setting the index above stores nothing.
    connect(m_definition, &QComboBox::activated, this, &SettingSplitVc::selectDefinition);
}

void SettingSplitVc::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    m_cacheRow->setGeometry(20, 40, width() - 40, 40);
    // The cache row ends at y 80, and a gap of 10 puts this one at 90. Inside it the caption ends
    // at x 135, the pop-up spans 140 to 280 and the check box starts at 300.
    m_recordingRow->setGeometry(20, 40 + 40 + 10, width() - 40, 40);
    m_definitionCaption->setGeometry(5, 0, 130, 40);
    m_definition->setGeometry(140, 8, 140, 24);
    m_hardwareEncoder->setGeometry(300, 0, 100, 40);
}

void SettingSplitVc::setChoose(QWidget *sender)
{
    // A widget without the property also reads as 0 and is treated as the cache row.
    if (!sender || sender->property("tag").toInt() != 0)
        return;
    // A cleaner may call back after the page is gone; the pointer is then null and no notice is
    // shown.
    QPointer<SettingSplitVc> self(this);
    if (cleaner())
        cleaner()([self] {
            if (self)
                DJTipHUD::showStatus(QStringLiteral("已清除缓存！"), self, 2);
        });
}

void SettingSplitVc::switchHardwareEncoder()
{
    switch (m_hardwareEncoder->checkState()) {
    case Qt::Checked:
        RecordingSettings::setHardwareEncoderForced(true);
        break;
    case Qt::Unchecked:
        RecordingSettings::setHardwareEncoderForced(false);
        break;
    default:
        break; // mixed: nothing stored
    }
}

void SettingSplitVc::selectDefinition()
{
    const QString title
        = m_definition->currentIndex() >= 0 ? m_definition->currentText() : QString();
    // Choosing the prompt stores 720, so the page shows "720p" and not the prompt when it is next
    // built.
    RecordingSettings::setChosenDefinition(RecordingSettings::definitionForTitle(title));
}

void SettingSplitVc::setWebDataCleaner(WebDataCleaner c)
{
    // An empty function restores the default, so the cleaner stays callable.
    cleaner() = c ? std::move(c) : WebDataCleaner(&SettingSplitVc::clearWebProfile);
}

void SettingSplitVc::clearWebProfile(std::function<void()> done)
{
    // The engine reports no completion for any of it, so the notice follows
    // the calls.
    WebProfile::clearAll();
    // Calling an empty std::function would throw, so a caller may leave done out.
    if (done)
        done();
}
