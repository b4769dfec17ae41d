#pragma once

#include "contacts/model/StudentModel.h"

#include <QStringList>
#include <QWidget>

class QLabel;

class AddGroupMemberDelegate
{
public:
    virtual ~AddGroupMemberDelegate() = default;
    virtual void createGroupChat(
        const QList<StudentModelPtr> &choosedStuArr, const QString &name, bool isExistGroup)
        = 0;
    virtual void showStudentCard(const QList<StudentModelPtr> &students) = 0;
};

// The group form: the people to put into a new or existing group chat.
//
// Main thread.
class AddGroupChatVC : public QWidget
{
    Q_OBJECT
public:
    explicit AddGroupChatVC(QWidget *parent = nullptr);

    bool isExistGroup = false;
    QList<StudentModelPtr> studentArr;
    AddGroupMemberDelegate *delegate = nullptr; // not owned

    void prepare(bool existingGroup, const QStringList &members);
    QString title() const;
    QStringList disabledIds() const { return m_disabled; }
    int preparedCount() const { return m_prepared; }
    // Confirms with the chosen people and name: an empty name becomes the
    // names joined by "、" (or "群聊"), cut to 10 characters.
    void confirm(const QList<StudentModelPtr> &chosen, QString name);
    // The form leaves the page (hidden; the page shows it again).
    void removeFromPage();

private:
    QLabel *m_title;
    QStringList m_disabled;
    int m_prepared = 0;
};
