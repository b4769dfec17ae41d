/*
 * A form that prepare() sets up for a new or an existing group; confirm() then settles the name,
 * reports once to the delegate and hides the form.
 */
#include "messaging/panels/AddGroupChatVC.h"

#include <QLabel>
#include <QVBoxLayout>

AddGroupChatVC::AddGroupChatVC(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
{
    setAutoFillBackground(true);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_title, 0, Qt::AlignTop | Qt::AlignHCenter);
}

void AddGroupChatVC::prepare(bool existingGroup, const QStringList &members)
{
    isExistGroup = existingGroup;
    m_title->setText(existingGroup ? QStringLiteral("添加成员") : QStringLiteral("新建群聊"));
    m_disabled = members;
    ++m_prepared;
}

QString AddGroupChatVC::title() const
{
    return m_title->text();
}

void AddGroupChatVC::confirm(const QList<StudentModelPtr> &chosen, QString name)
{
    if (name.isEmpty()) {
        QStringList names;
        // People who are null or nameless are left out of the name only; the delegate still gets
        // the whole chosen list.
        for (const StudentModelPtr &s : chosen)
            if (s && !s->name.isEmpty())
                names << s->name;
        name = names.isEmpty() ? QStringLiteral("群聊") : names.join(QStringLiteral("、"));
    }
    // Separators count too: three names of three characters join to 11, so the last character
    // goes.
    if (name.size() > 10)
        name = name.left(10);
    if (delegate)
        delegate->createGroupChat(chosen, name, isExistGroup);
    removeFromPage();
}

void AddGroupChatVC::removeFromPage()
{
    hide();
}
