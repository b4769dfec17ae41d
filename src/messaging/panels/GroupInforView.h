#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

class GroupInforViewProtocol
{
public:
    virtual ~GroupInforViewProtocol() = default;
    virtual void applyGroupRename(const QString &name) = 0;
    // The add-member button, with the ids of the present members.
    virtual void showAddMembers(const QStringList &members) = 0;
};

// The IM group's panel over the chat: its name and its members.
//
// Main thread.
class GroupInforView : public QWidget
{
    Q_OBJECT
public:
    explicit GroupInforView(QWidget *parent = nullptr);

    GroupInforViewProtocol *delegate = nullptr; // not owned
    QString originalTitle;
    QStringList members; // IM user ids
    QString curGroupId; // without "group_"

    QLabel *chatNameL() const { return m_chatNameL; }
    QLabel *memberCountL() const { return m_countL; }
    void layoutInfoViews();
    // Loads a group's members and information (an id equal to the shown one
    // is ignored).
    void loadGroup(const QString &groupId);
    void showMembers(const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &infos);
    QStringList memberNames() const { return m_names; }
    void addMembers();

private:
    QLabel *m_chatNameL;
    QLabel *m_countL;
    QLabel *m_membersL;
    QPushButton *m_addButton;
    QStringList m_names;
};
