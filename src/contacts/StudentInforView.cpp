#include "contacts/StudentInforView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"

StudentInforView::StudentInforView(QWidget *parent)
    : QWidget(parent)
    , m_nameL(new AlimentTextF(this))
    , m_stateL(new AlimentTextF(this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Names come from the service: never read as markup.
    for (AlimentTextF *label : {m_nameL, m_stateL})
        label->setTextFormat(Qt::PlainText);
    QFont font = m_nameL->font();
    font.setPixelSize(16);
    m_nameL->setFont(font);
    m_nameL->setTextColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#212121")));
    m_nameL->setGeometry(39, 74, 400, 24);
    font.setPixelSize(14);
    m_stateL->setFont(font);
    m_stateL->setTextColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#ADADB3")));
    m_stateL->setGeometry(39, 104, 400, 20);
    const QStringList titles {QStringLiteral("发送消息"), QStringLiteral("临时课室"),
        QStringLiteral("错题集"), QStringLiteral("课堂历史")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new CloseButton(this);
        button->setText(titles.at(i));
        button->setGeometry(39 + i * 92, 150, 72, 32);
        button->setBackgroundColor(i == 1
                ? ColorHelper::fromHexStringWithHex(QStringLiteral("#D6C398"))
                : QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f));
        button->setCornerRadius(2);
        setTitleColor(button, Qt::white);
        button->setProperty("tag", 100 + i);
        connect(button, &QPushButton::clicked, this, [this, i] { clickAction(100 + i); });
        m_buttons.append(button);
    }
}

void StudentInforView::showStudent()
{
    isStudent = true;
    m_shown = item;
    m_nameL->setText(item ? item->name : QString());
    m_stateL->setText(item ? StudyState::cardText(item->status) : QString());
    for (QPushButton *button : std::as_const(m_buttons))
        button->setVisible(true);
}

void StudentInforView::showTeacher()
{
    isStudent = false;
    m_shown.reset();
    if (teacherItem) {
        m_shown = std::make_shared<StudentModel>();
        m_shown->id = teacherItem->ID;
        m_shown->name = teacherItem->name;
        m_shown->headImageUrl = teacherItem->headImageUrl;
    }
    m_nameL->setText(teacherItem ? teacherItem->name : QString());
    m_stateL->setText(teacherItem ? teacherItem->orgzName : QString());
    // A colleague has no error book or class history.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setVisible(i < 2);
}

void StudentInforView::clickAction(int tag)
{
    if (delegate && m_shown)
        delegate->studentCardAction(tag - 100, m_shown);
}
