/*
 * Shows one person at a time on a card that floats over the owner's view, and passes button clicks
 * to a delegate as a StudentModel. showIMUser puts up a name at once and asks the IM service for
 * the picture; showStudent or showTeacher can then fill in a fuller record for the same person
 * without resetting the picture. Answers arrive later, so they are checked against two pieces of
 * shared state: curPersonId for profiles and m_pictureGeneration for image loads. placeCard
 * changes the card's size and must therefore lay out its children again.
 */
#include "messaging/panels/ChatPersonInfoView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/helpers/RoundPicture.h"
#include "app/helpers/WebImageLoader.h"
#include "contacts/ChatInfoBgView.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentInforView.h"
#include "messaging/IMErrorMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {

const QColor kOrange = QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f);
constexpr int kCardWidth = 300;
constexpr int kCardHeight = 360;
constexpr int kIconSide = 56;

// The person card names only the two genders it knows; anything else is left
// blank (the contacts card says "男" for it).
QString cardGender(const std::optional<QString> &gender)
{
    // An absent gender equals neither string, so it ends in the blank case as well.
    if (gender == QStringLiteral("1"))
        return QStringLiteral("女");
    if (gender == QStringLiteral("0"))
        return QStringLiteral("男");
    return QString();
}
// Going down the card, the icon spans 22 to 78, the heading starts at 88 and the first row at 88 +
// 20 + 30 = 138.
constexpr int kIconTop = 22;
constexpr int kHeadingTop = kIconTop + kIconSide + 10;
constexpr int kRowsTop = kHeadingTop + 20 + 30;

QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}

TextLabel *label(QWidget *parent, int pixelSize, const QColor &colour)
{
    auto *l = new TextLabel(parent);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    l->setTextColor(colour);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

} // namespace

ChatPersonInfoView::ChatPersonInfoView(QWidget *parent)
    : QWidget(parent)
    , m_card(new ChatInfoBgView(this))
    , m_headIcon(new QLabel(m_card))
    , m_headTitleL(label(m_card, 14, hex("#202021")))
{
    m_card->setObjectName(QStringLiteral("personDetailBgV"));
    // Bottom-up, the card stands at y = height - 420: 60 from the top.
    m_card->setGeometry(340, 60, kCardWidth, kCardHeight);
    m_headIcon->setScaledContents(true);
    setPicture(QStringLiteral("defaultStudent"));

    auto *heading = new AlimentTextF(m_card);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(12);
    heading->setFont(headingFont);
    heading->setTextColor(hex("#202021"));
    heading->setText(QStringLiteral("个人信息"));
    heading->setObjectName(QStringLiteral("heading"));

    const char *const captions[] = {"姓名：", "年级：", "状态：", "性别：", "电话："};
    // Runs parallel to captions. The name row has no slot because its caption is never changed or
    // hidden later, whereas the others are needed by showStudent and showTeacher.
    TextLabel **tips[] = {nullptr, &m_gradeOrgTip, &m_statusTip, &m_genderTip, &m_teleTip};
    for (int i = 0; i < 5; ++i) {
        TextLabel *caption = label(m_card, 12, hex("#ADADB3"));
        caption->setText(QString::fromUtf8(captions[i]));
        if (tips[i])
            *tips[i] = caption;
        m_captions.append(caption);
        m_values.append(label(m_card, 12, Qt::black));
    }
    // These indexes follow the order of captions; reordering the rows there means changing them
    // here too.
    m_nameL = m_values[0];
    m_gradeOrgL = m_values[1];
    m_statusL = m_values[2];
    m_genderL = m_values[3];
    m_teleL = m_values[4];

    const struct
    {
        int tag;
        const char *title;
        QColor background;
        QPushButton **field;
    } buttons[] = {
        {100, "发送消息", kOrange, &m_sendMsgBtn},
        {101, "临时课室", hex("#FFBC31"), &m_tempClassBtn},
    };
    for (const auto &b : buttons) {
        auto *button = new CloseButton(m_card);
        button->setText(QString::fromUtf8(b.title));
        button->setCornerRadius(2);
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        button->setSteadyLook(b.background, Qt::white);
        button->setProperty("tag", b.tag);
        // The lambda needs its own copy of the tag, because b refers to a local array that is gone
        // once the constructor returns.
        const int tag = b.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { clickBtnAction(tag); });
        *b.field = button;
    }
    // Has to come last: it positions the rows and dereferences both button pointers, which are
    // null until the loop above has run.
    layoutCard();
}

QWidget *ChatPersonInfoView::personDetailBgV() const
{
    return m_card;
}

void ChatPersonInfoView::layoutCard()
{
    const int w = m_card->width();
    m_headIcon->setGeometry(30, kIconTop, kIconSide, kIconSide);
    m_headTitleL->setGeometry(
        30 + kIconSide + 10, kIconTop + (kIconSide - 30) / 2, w - (30 + kIconSide + 10), 30);
    if (auto *heading = m_card->findChild<AlimentTextF *>(QStringLiteral("heading")))
        heading->setGeometry(30, kHeadingTop, w - 50, 20);
    // Rows are 25 apart, so the fifth starts at 138 + 4 * 25 = 238. On a 300-wide card a value
    // gets 300 - 90 - 80 = 130.
    for (int i = 0; i < m_captions.size(); ++i) {
        const int top = kRowsTop + i * 25;
        m_captions[i]->setGeometry(30, top, 50, 20);
        m_values[i]->setGeometry(80, top, std::max(0, w - 90 - 80), 20);
    }
    // The buttons stand 20 points above the card's bottom edge.
    const int buttonsTop = m_card->height() - 20 - 28;
    // In a 360-high card the buttons start at 312. In a 240-high one they start at 192, just under
    // the second row, which ends at 183; the third row would collide with them, and showTeacher
    // hides the rows from there on.
    m_sendMsgBtn->setGeometry(30, buttonsTop, 100, 28);
    m_tempClassBtn->setGeometry(154, buttonsTop, 100, 28);
}

void ChatPersonInfoView::placeCard(const std::optional<QRect> &near, bool own)
{
    const int width = m_card->width();
    const int height = own ? 240 : 360;
    int x = 0;
    // QRect::right() is one less than left + width, hence the + 1. The teacher's own card ends 30
    // short of the picture's right edge (330 = 300 wide + 30); another person's card starts 30 in
    // from the picture's left edge.
    if (own)
        x = near ? near->right() + 1 - 330 : 245;
    else
        x = near ? near->left() + 30 : 605;
    // Bottom-up, the card's bottom is max(200, picture top - height), the
    // picture's top being 326 without a picture.
    const int pictureTop = near ? near->top() : this->height() - 326;
    // In top-down terms, with a view 800 high and a 360-high card the limit is 800 - 200 - 360 =
    // 240: a picture at 500 gives 240, one at 100 gives 100.
    const int top = std::min(pictureTop, this->height() - 200 - height);
    m_card->setGeometry(x, top, width, height);
    // The children are placed by hand from the card's size, so the buttons would stay at the old
    // height without this.
    layoutCard();
}

void ChatPersonInfoView::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        hide();
    // Accepting the press in both cases keeps it from travelling on to the parent widget.
    event->accept();
}

void ChatPersonInfoView::setPicture(const QString &name)
{
    m_iconShows = name;
    m_headIcon->setPixmap(roundPicture(contactImage(name), kIconSide));
}

void ChatPersonInfoView::changePictureTo(const std::optional<QString> &person)
{
    // A person without an id is never the one shown before.
    const bool same = person && !person->isEmpty() && person == m_pictureOf;
    if (!same) {
        // Moving the generation on makes a load still running for the previous person fail its
        // check, so it cannot replace the default picture.
        ++m_pictureGeneration;
        setPicture(QStringLiteral("defaultStudent"));
    }
    m_pictureOf = person;
}

void ChatPersonInfoView::loadPicture(const QString &address)
{
    // Each call takes a new number and its callback carries that number along, so when two loads
    // overlap only the later one may touch the icon, whichever finishes first.
    const quint64 generation = ++m_pictureGeneration;
    QPointer<ChatPersonInfoView> self(this);
    auto done = [self, generation, address](const WebImageResult &result) {
        if (!self || generation != self->m_pictureGeneration)
            return;
        if (!result.ok()) {
            self->setPicture(QStringLiteral("avatarDefault"));
            return;
        }
        // Set only on success: until then headIconShows() keeps naming the picture that is really
        // on the card.
        self->m_iconShows = address;
        self->m_headIcon->setPixmap(roundPicture(result.image, kIconSide));
    };
    // An empty or malformed address fails like a failed load.
    if (!RowPictures::accepts(RowPictures::Addresses::web, address)) {
        done(WebImageResult {});
        return;
    }
    WebImageLoader::shared().load(QUrl(address), this, done);
}

// A null student is allowed: it blanks every text and brings back the default picture.
void ChatPersonInfoView::showStudent(const StudentModelPtr &student)
{
    item = student;
    isStudent = true;
    m_gradeOrgL->show();
    m_gradeOrgTip->setText(QStringLiteral("年级:"));
    for (QWidget *w : {static_cast<QWidget *>(m_statusL), static_cast<QWidget *>(m_genderL),
             static_cast<QWidget *>(m_teleL), static_cast<QWidget *>(m_statusTip),
             static_cast<QWidget *>(m_genderTip), static_cast<QWidget *>(m_teleTip)})
        w->show();
    const QString name = student ? student->name : QString();
    m_headTitleL->setText(name);
    m_nameL->setText(name);
    m_gradeOrgL->setText(student ? student->grade.value_or(QString()) : QString());
    m_statusL->setText(student ? StudyState::cardText(student->status) : QString());
    m_genderL->setText(student ? cardGender(student->gender) : QString());
    m_teleL->setText(student ? student->mobile.value_or(QString()) : QString());
    // Must run before loadPicture, since for a new person it sets the default picture and voids
    // older loads. For the person already shown it changes nothing, so without a headImageUrl the
    // present picture stays.
    changePictureTo(student ? student->id : std::nullopt);
    if (student && student->headImageUrl)
        loadPicture(*student->headImageUrl);
}

void ChatPersonInfoView::showTeacher(const Node &teacher)
{
    teacherItem = teacher;
    isStudent = false;
    m_gradeOrgL->show();
    m_gradeOrgTip->setText(QStringLiteral("机构:"));
    // These three rows apply to students only; showStudent shows the same six widgets again, so
    // the two lists must stay in step.
    for (QWidget *w : {static_cast<QWidget *>(m_statusTip), static_cast<QWidget *>(m_genderTip),
             static_cast<QWidget *>(m_teleTip), static_cast<QWidget *>(m_statusL),
             static_cast<QWidget *>(m_genderL), static_cast<QWidget *>(m_teleL)})
        w->hide();
    m_headTitleL->setText(teacher.name);
    m_nameL->setText(teacher.name);
    m_gradeOrgL->setText(teacher.orgzName);
    // The teacher's own node carries no id: she is the IM user just shown.
    if (!teacher.ID.isEmpty())
        changePictureTo(teacher.ID);
}

void ChatPersonInfoView::showIMUser(const QString &id, const QString &name)
{
    // Repeated calls for one person send no second request and leave a record filled in meanwhile
    // untouched. curPersonId starts out empty, so an empty id is also ignored while nobody has
    // been shown.
    if (id == curPersonId)
        return;
    m_headTitleL->setText(name);
    // Set before the request goes out, because the answer is compared with it.
    curPersonId = id;
    m_nameL->setText(name);
    for (QWidget *w : {m_gradeOrgL, m_statusL, m_genderL, m_teleL})
        w->hide();
    changePictureTo(id);
    // Until a student or teacher record is shown for them, the buttons act
    // on this user, never on the person shown before.
    auto person = std::make_shared<StudentModel>();
    person->id = id;
    person->name = name;
    item = person;
    isStudent = true;
    teacherItem.reset();

    QPointer<ChatPersonInfoView> self(this);
    V2TIMManager::sharedInstance().getUsersInfo(
        {id},
        [self, id](const QList<std::shared_ptr<V2TIMUserFullInfo>> &users) {
            // A profile of a person no longer shown changes nothing.
            if (!self || self->curPersonId != id || users.isEmpty() || !users.first()
                || users.first()->faceURL.isEmpty())
                return;
            // loadPicture takes a fresh generation and would win over the newer person's load, so
            // a late profile has to be stopped by the id test above and not by the generation.
            self->loadPicture(users.first()->faceURL);
        },
        [self](int code, const QString &desc) {
            if (!self)
                return;
            IMErrorMsgManager::shared().showError(nullptr,
                QStringLiteral("获取好友个人profile失败:")
                    + (desc.isEmpty() ? QStringLiteral("出错") : desc),
                code);
        });
}

QString ChatPersonInfoView::shownName() const
{
    return m_nameL->text();
}

void ChatPersonInfoView::clickBtnAction(int tag)
{
    if (!delegate)
        return;
    // Any tag other than 100 counts as the temporary class button.
    const bool tempClass = tag != 100;
    if (isStudent) {
        delegate->personCardButton(tempClass, item);
        return;
    }
    // The delegate accepts only a StudentModel, so the teacher's node is copied into a new one;
    // with no teacherItem the person goes out with its fields unset.
    auto person = std::make_shared<StudentModel>();
    if (teacherItem) {
        person->headImageUrl = teacherItem->headImageUrl;
        person->id = teacherItem->ID;
        person->name = teacherItem->name;
    }
    delegate->personCardButton(tempClass, person);
}

void ChatPersonInfoView::setButtonsShown(bool shown)
{
    m_sendMsgBtn->setVisible(shown);
    m_tempClassBtn->setVisible(shown);
}
