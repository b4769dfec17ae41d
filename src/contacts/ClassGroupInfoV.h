#pragma once

#include "contacts/model/ClassGroupModel.h"

#include <QWidget>

class AlimentTextF;
class ClassGroupInfoAdpter;
class CloseButton;
class QLabel;
class ReadRetry;
class StudentTableView;

// Told which of the panel's buttons was pressed: false "发送消息", true
// "临时课室".
class ClassInfoVDelegate
{
public:
    virtual ~ClassInfoVDelegate() = default;
    virtual void classGroupAction(std::optional<bool> temporaryClassroom) = 0;
};

// One class group on the right of the contacts tab: its picture, name,
// grade, subject, campus and start date, its members (loaded here), and the
// ways into its chat.
//
// Main thread.
class ClassGroupInfoV : public QWidget
{
    Q_OBJECT
public:
    explicit ClassGroupInfoV(QWidget *parent = nullptr);

    ClassInfoVDelegate *delegate = nullptr;
    ClassGroupModelPtr groupModel;

    // Shows the group and loads its members; the list of the group shown
    // before is cleared at once, and its late reply dropped.
    void showGroup(const ClassGroupModelPtr &model);
    void clickBtnAction(QWidget *sender);

    // The members of the group shown (none until its reply arrived).
    QList<ClassMemberPtr> members() const;
    ClassGroupInfoAdpter *classGroupInfoAdapter() const { return m_adapter; }
    StudentTableView *tableView() const { return m_tableView; }
    AlimentTextF *groupNameL() const { return m_groupNameL; }
    AlimentTextF *gradeL() const { return m_gradeL; }
    AlimentTextF *subjectL() const { return m_subjectL; }
    AlimentTextF *schoolDisL() const { return m_schoolDisL; }
    AlimentTextF *startTimeL() const { return m_startTimeL; }
    AlimentTextF *classMemCountL() const { return m_classMemCountL; }
    CloseButton *sendMsgBtn() const { return m_sendMsgBtn; }
    CloseButton *tempClassBtn() const { return m_tempClassBtn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    // `quiet`: asked again after a failure, without the loading sign.
    void loadMembers(quint64 generation, bool quiet);
    void membersArrived(const QVariant &reply, quint64 generation);

    QLabel *m_icon;
    AlimentTextF *m_groupNameL;
    AlimentTextF *m_classTipsL;
    QList<AlimentTextF *> m_tips;
    AlimentTextF *m_gradeL;
    AlimentTextF *m_subjectL;
    AlimentTextF *m_schoolDisL;
    AlimentTextF *m_startTimeL;
    AlimentTextF *m_classMemCountL;
    StudentTableView *m_tableView;
    CloseButton *m_sendMsgBtn;
    CloseButton *m_tempClassBtn;
    ClassGroupInfoAdpter *m_adapter;
    quint64 m_generation = 0;
    ReadRetry *m_membersRetry = nullptr;
};
