#include "messaging/panels/ChatPersonInfoView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ChatPersonInfoView::ChatPersonInfoView(QWidget *parent)
    : QWidget(parent)
    , m_card(new QWidget(this))
    , m_name(new QLabel(m_card))
    , m_detail(new QLabel(m_card))
{
    m_card->setObjectName(QStringLiteral("personDetailBgV"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral(
        "#personDetailBgV { background: white; border: 1px solid #E5E5EA; border-radius: 4px; }"));
    m_name->setTextFormat(Qt::PlainText);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setStyleSheet(QStringLiteral("color: #ADADB3; font-size: 12px;"));
    auto *box = new QVBoxLayout(m_card);
    box->addWidget(m_name);
    box->addWidget(m_detail);
    box->addStretch(1);
    auto *send = m_sendMsgBtn = new QPushButton(QStringLiteral("发消息"), m_card);
    auto *temp = m_tempClassBtn = new QPushButton(QStringLiteral("临时课室"), m_card);
    box->addWidget(send);
    box->addWidget(temp);
    connect(send, &QPushButton::clicked, this, [this] { buttonClicked(100); });
    connect(temp, &QPushButton::clicked, this, [this] { buttonClicked(101); });
    m_card->resize(300, 360);
}

void ChatPersonInfoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until a picture places it, the card stands at its first place.
    if (!m_placed)
        m_card->setGeometry(340, std::max(0, 420 - 360), 300, 360);
}

void ChatPersonInfoView::placeCard(const std::optional<QRect> &near, bool own)
{
    m_placed = true;
    const int width = 300;
    const int height = own ? 240 : 360;
    int x = 0;
    if (own)
        x = near ? near->right() + 1 - 330 : 245;
    else
        x = near ? near->left() + 30 : 605;
    // Bottom-up, the card's bottom is max(200, picture top - height).
    const int pictureTop = near ? near->top() : this->height() - 326;
    const int top = std::min(pictureTop, this->height() - 200 - height);
    m_card->setGeometry(x, top, width, height);
}

void ChatPersonInfoView::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        hide();
    event->accept();
}

void ChatPersonInfoView::showStudent(const StudentModelPtr &student)
{
    if (!student)
        return;
    m_shownId = student->id.value_or(QString());
    m_name->setText(student->name.isEmpty() ? m_shownId : student->name);
    m_detail->setText(student->grade.value_or(QString()));
}

void ChatPersonInfoView::showTeacher(const Node &teacher)
{
    teacherItem = teacher;
    m_name->setText(teacher.name);
    m_detail->setText(teacher.orgzName);
}

void ChatPersonInfoView::showIMUser(const QString &id, const QString &name)
{
    if (id == m_shownId)
        return;
    m_shownId = id;
    m_name->setText(name);
    m_detail->clear();
}

QString ChatPersonInfoView::shownName() const
{
    return m_name->text();
}

void ChatPersonInfoView::buttonClicked(int tag)
{
    if (delegate)
        delegate->personCardButton(tag != 100, item);
}

void ChatPersonInfoView::setButtonsShown(bool shown)
{
    m_sendMsgBtn->setVisible(shown);
    m_tempClassBtn->setVisible(shown);
}
