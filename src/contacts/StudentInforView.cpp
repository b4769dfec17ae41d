/*
 * Builds one card with a fixed layout and refills it for either a student or a colleague. The
 * caller sets item or teacherItem first and then calls showStudent or showTeacher, which switches
 * the rows, writes the texts, stores the record for the buttons and starts the avatar. Avatar
 * loads finish later, and a generation counter decides whether a result may still land. A button
 * press goes through clickAction to the delegate with the record stored at the last fill, not with
 * whatever item holds by then.
 */
#include "contacts/StudentInforView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/helpers/RoundPicture.h"
#include "app/helpers/WebImageLoader.h"
#include "contacts/RowIcons.h"

namespace {

const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
const QColor kCaption(0xAD, 0xAD, 0xB3);
constexpr int kAvatarTop = 100;
constexpr int kRowsTop = kAvatarTop + 100 + 30;

} // namespace

StudentInforView::StudentInforView(QWidget *parent)
    : QWidget(parent)
    , m_headTitleL(new TextLabel(this))
    , m_background(new QLabel(this))
    , m_headIcon(new QLabel(this))
{
    // A plain child widget does not paint its own window colour by default; without this the white
    // set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_headTitleL->setGeometry(10, 10, 540, 30);
    m_background->setPixmap(contactImage(QStringLiteral("studentBackImage")));
    m_background->setScaledContents(true);
    // Siblings created later stack on top, so the avatar, rows and buttons lie over this picture.
    // It starts at 40, where the heading's strip (10 + 30) ends.
    m_background->setGeometry(0, 40, 560, 630);
    m_headIcon->setGeometry(60, kAvatarTop, 100, 100);
    setDefaultAvatar();

    m_nameL = makeRow(0, QStringLiteral("姓名："), nullptr);
    m_gradeL = makeRow(1, QStringLiteral("年级："), &m_gradeTip);
    // Shares row 1 with the grade, so only one of the two pairs may be visible at a time. The card
    // starts out in its student form, with this pair hidden.
    m_orgL = makeRow(1, QStringLiteral("机构："), &m_orgTip);
    m_statusL = makeRow(2, QStringLiteral("状态："), &m_statusTip);
    m_genderL = makeRow(3, QStringLiteral("性别："), &m_genderTip);
    m_teleL = makeRow(4, QStringLiteral("电话："), &m_teleTip);
    m_orgTip->hide();
    m_orgL->hide();

    struct Look
    {
        QString title;
        QColor background;
        QColor text;
        bool border;
    };
    // The order is a contract: the index becomes the tag and then the delegate's action, and
    // showStudent and showTeacher reach the last two buttons by position.
    const Look looks[] = {
        {QStringLiteral("发送消息"), kOrange, Qt::white, false},
        {QStringLiteral("临时课室"), ColorHelper::fromHexStringWithHex(QStringLiteral("#FFBC31")),
            Qt::white, false},
        {QStringLiteral("错题集"), ColorHelper::fromHexStringWithHex(QStringLiteral("#FFF8F6")),
            kOrange, true},
        {QStringLiteral("课堂历史"), ColorHelper::fromHexStringWithHex(QStringLiteral("#FFF8F6")),
            kOrange, true},
    };
    // Comes to 230 + 100 + 20 + 80 = 430. The buttons then start at x = 60, 184, 308 and 432, the
    // last one ending at 532 within the width of 560.
    const int buttonsTop = kRowsTop + 5 * 20 + 4 * 5 + 80;
    for (int i = 0; i < 4; ++i) {
        auto *button = new CloseButton(this);
        button->setText(looks[i].title);
        button->setGeometry(60 + i * (100 + 24), buttonsTop, 100, 28);
        button->setCornerRadius(2);
        if (looks[i].border)
            button->setStyleSheet(QStringLiteral("border: 0.5px solid rgb(248, 84, 21);"));
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        button->setSteadyLook(looks[i].background, looks[i].text);
        button->setProperty("tag", 100 + i);
        connect(button, &QPushButton::clicked, this, [this, i] { clickAction(100 + i); });
        m_buttons.append(button);
    }
}

// Places a caption and its value on one line, 25 apart from row to row: row 3 lies at 230 + 75 =
// 305. The caption is handed out through tip when the caller must hide it later; the name's
// caption passes null because it stays visible for both kinds of person.
AlimentTextF *StudentInforView::makeRow(int row, const QString &caption, AlimentTextF **tip)
{
    const int y = kRowsTop + row * 25;
    auto *captionL = new AlimentTextF(this);
    captionL->setTextFormat(Qt::PlainText);
    captionL->setText(caption);
    captionL->setTextColor(kCaption);
    QFont font = captionL->font();
    font.setPixelSize(12);
    captionL->setFont(font);
    captionL->setGeometry(60, y, 50, 20);
    if (tip)
        *tip = captionL;
    // Values come from the service: never read as markup.
    auto *value = new AlimentTextF(this);
    value->setTextFormat(Qt::PlainText);
    value->setTextColor(Qt::black);
    value->setFont(font);
    // The width comes to 354, so a value ends at 464, 96 short of the card's right edge.
    value->setGeometry(110, y, 560 - 96 - 110, 20);
    return value;
}

QString StudentInforView::genderText(const std::optional<QString> &gender)
{
    return gender == QStringLiteral("1") ? QStringLiteral("女") : QStringLiteral("男");
}

void StudentInforView::setDefaultAvatar()
{
    m_iconShows = QStringLiteral("defaultStudent");
    m_headIcon->setPixmap(roundPicture(contactImage(m_iconShows).toImage(), 100));
}

// The person pointer serves only as an identity to compare and is never dereferenced here.
// minLength4 adds a minimum address length on top of the web address check; showTeacher asks for
// it, showStudent does not.
void StudentInforView::showAvatar(
    const void *person, const std::optional<QString> &address, bool minLength4)
{
    // Raised before anything else, even when no load follows, so a load still running for the
    // previous person is outdated although the new one has no usable address.
    const quint64 generation = ++m_avatarGeneration;
    // Another person never keeps the previous one's picture.
    if (person != m_avatarOf || !person)
        setDefaultAvatar();
    // When the same person is shown again, the present picture stays up while the new load runs.
    m_avatarOf = person;
    const QString url = address.value_or(QString());
    const bool loadable = RowPictures::accepts(RowPictures::Addresses::web, url)
        && (!minLength4 || url.size() >= 4);
    if (!loadable) {
        setDefaultAvatar();
        return;
    }
    // The result may arrive after the card is deleted, so the callback goes through a weak
    // pointer.
    QPointer<StudentInforView> self(this);
    WebImageLoader::shared().load(
        QUrl(url), this, [self, generation, url](const WebImageResult &result) {
            // Only the latest load for the person shown lands.
            if (!self || generation != self->m_avatarGeneration)
                return;
            if (!result.ok()) {
                // A failed load also replaces a picture kept from an earlier showing of the same
                // person.
                self->setDefaultAvatar();
                return;
            }
            // Set together with the pixmap, so headIconShows does not name an address that is
            // still loading.
            self->m_iconShows = url;
            self->m_headIcon->setPixmap(roundPicture(result.image, 100));
        });
}

void StudentInforView::showStudent()
{
    isStudent = true;
    // Shares the caller's object rather than copying it. If item is pointed at another student
    // later, the buttons keep this one until the next showStudent.
    m_shown = item;
    // These are the same ten widgets that showTeacher hides. A widget added to one list belongs in
    // the other as well, or it stays in the wrong state after a switch.
    for (QWidget *w : std::initializer_list<QWidget *> {m_gradeL, m_statusL, m_teleL, m_gradeTip,
             m_teleTip, m_statusTip, m_genderTip, m_genderL, m_buttons.at(2), m_buttons.at(3)})
        w->show();
    m_orgTip->hide();
    m_orgL->hide();
    const QString name = item ? item->name : QString();
    const QString grade = item ? item->grade.value_or(QString()) : QString();
    const QString state = item ? StudyState::cardText(item->status) : QString();
    m_nameL->setText(name);
    m_gradeL->setText(grade);
    m_statusL->setText(state);
    m_genderL->setText(item ? genderText(item->gender) : QString());
    m_teleL->setText(item ? item->mobile.value_or(QString()) : QString());
    // The heading: the name, then grade and state smaller and grey.
    const QString rest = QStringLiteral("  ") + grade + QStringLiteral("-") + state;
    m_headTitleL->setTextFormat(Qt::RichText);
    // Rich text is needed for the two styles, so name, grade and state are escaped; a name
    // containing "<b>" would otherwise be read as markup. Without a grade the second part takes
    // the name's size and black.
    m_headTitleL->setText(QStringLiteral("<span style=\"font-size:14px; color:black;\">%1</span>")
                              .arg(name.toHtmlEscaped())
        + (grade.isEmpty()
                ? QStringLiteral("<span style=\"font-size:14px; color:black;\">%1</span>")
                      .arg(rest.toHtmlEscaped())
                : QStringLiteral("<span style=\"font-size:11px; color:#ADADB3;\">%1</span>")
                      .arg(rest.toHtmlEscaped())));
    showAvatar(item.get(), item ? item->headImageUrl : std::nullopt, false);
}

void StudentInforView::showTeacher()
{
    isStudent = false;
    // Cleared first, so with no teacherItem the card holds no record and its buttons do nothing.
    m_shown.reset();
    if (teacherItem) {
        // The delegate takes student records only, so the colleague is wrapped in a new one each
        // time; a record handed out earlier is not altered.
        m_shown = std::make_shared<StudentModel>();
        m_shown->id = teacherItem->ID;
        m_shown->name = teacherItem->name;
        m_shown->headImageUrl = teacherItem->headImageUrl;
    }
    for (QWidget *w :
        std::initializer_list<QWidget *> {m_genderL, m_gradeTip, m_teleTip, m_statusTip,
            m_genderTip, m_gradeL, m_statusL, m_teleL, m_buttons.at(2), m_buttons.at(3)})
        w->hide();
    m_orgTip->show();
    m_orgL->show();
    const QString name = teacherItem ? teacherItem->name : QString();
    m_nameL->setText(name);
    m_orgL->setText(teacherItem ? teacherItem->orgzName : QString());
    m_headTitleL->setTextFormat(Qt::RichText);
    m_headTitleL->setText(QStringLiteral("<span style=\"font-size:14px; color:black;\">%1</span>")
                              .arg(name.toHtmlEscaped()));
    // The identity passed is the node's, not that of the record made above, which is new at each
    // call and would look like a change of person.
    showAvatar(teacherItem.get(),
        teacherItem ? std::optional<QString>(teacherItem->headImageUrl) : std::nullopt, true);
}

void StudentInforView::clickAction(int tag)
{
    // Tags 100 to 103 become actions 0 to 3, so 102 reports action 2; other tags are ignored.
    if (tag < 100 || tag > 103)
        return;
    if (delegate && m_shown)
        delegate->studentCardAction(tag - 100, m_shown);
}
