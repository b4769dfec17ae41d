#include "messaging/panels/ChatPersonInfoView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChatPersonInfoView::ChatPersonInfoView(QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(this))
{
    setAutoFillBackground(true);
    m_name->setTextFormat(Qt::PlainText);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_name);
    auto *send = m_sendMsgBtn = new QPushButton(QStringLiteral("发消息"), this);
    auto *temp = m_tempClassBtn = new QPushButton(QStringLiteral("临时课室"), this);
    box->addWidget(send);
    box->addWidget(temp);
    connect(send, &QPushButton::clicked, this, [this] { buttonClicked(100); });
    connect(temp, &QPushButton::clicked, this, [this] { buttonClicked(101); });
}

void ChatPersonInfoView::showStudent(const StudentModelPtr &student)
{
    if (!student)
        return;
    m_shownId = student->id.value_or(QString());
    m_name->setText(student->name.isEmpty() ? m_shownId : student->name);
}

void ChatPersonInfoView::showIMUser(const QString &id, const QString &name)
{
    if (id == m_shownId)
        return;
    m_shownId = id;
    m_name->setText(name);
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
