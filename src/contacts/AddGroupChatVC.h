#pragma once

#include "app/controls/CloudTopTabView.h"
#include "app/controls/SelectItemBtn.h"
#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"
#include "contacts/model/StudentsByState.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class CampusTeachers;
class ChooseStudentAdapter;
class ColleagueSearch;
class CloseButton;
class QLineEdit;
class QPushButton;
class StudentListTableAdapter;
class StudentTableView;
class StudentTreeView;
class TeacherOrgAdapter;
class TextLabel;

// Hears what the group creation page chose.
class AddGroupMemberDelegate
{
public:
    virtual ~AddGroupMemberDelegate() = default;
    // The members in the order chosen, the group's name and the mode (true:
    // add them to the open group).
    virtual void membersChosen(
        const QList<StudentModelPtr> &members, const QString &groupName, bool isExistGroup)
        = 0;
    // The teacher's students, each time the page loaded them.
    virtual void studentsLoaded(const QList<StudentModelPtr> &students) = 0;
};

// The page on which the teacher picks the members (students, colleagues) and
// the name of a new group chat, or further members of an open one. It makes
// no group: it hands the choice to its delegate and leaves. An overlay over
// its owner; leaving hides it and keeps everything it loaded.
//
// Main thread.
class ReadRetry;

class AddGroupChatVC : public QWidget,
                       public CloudTopViewDelegate,
                       public SelectItemBackDelegate,
                       public StudentsByState
{
    Q_OBJECT
public:
    explicit AddGroupChatVC(QWidget *parent = nullptr);
    ~AddGroupChatVC() override;

    static constexpr int kSearchDelayMs = 200;
    static constexpr int kCancelTag = 101;
    static constexpr int kSureTag = 102;

    AddGroupMemberDelegate *delegate = nullptr; // not owned
    bool isExistGroup = false;
    bool isStudentTap = true;
    double leftCap = 171;
    double topCap = 55;

    QList<StudentModelPtr> choosedStuArr;
    std::vector<NodePtr> treeDataArr;

    // Resets the page for one use: the mode and the ids of the group's
    // present members (fixed in the lists).
    void prepare(bool existingGroup, const QStringList &members);
    QString title() const;
    // A group asked for under `name` with `members` was not made: the next
    // new group starts with that name and those members again instead of
    // an empty one.
    void creationFailed(const QString &name, const QList<StudentModelPtr> &members = {})
    {
        m_unmadeName = name;
        m_unmadeMembers = members;
    }

    void refreshChosenMembers();
    void refreshSearchResults();
    // Cancel (tag 101) or confirm (any other tag).
    void cancelOrSure(int tag);
    void closeAction();
    void showTypes();

    void didChooseTab(int tag) override;
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override;

    // The handlers the lists call.
    void studentChecked(const StudentModelPtr &student);
    void teachersChecked(const NodePtr &node);
    void studentItemRemove(const StudentModelPtr &member);
    void departmentSelected(const NodePtr &node);

    QPushButton *sureButton() const { return m_sureButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QWidget *baseV() const { return m_baseV; }
    TextLabel *headTitleL() const { return m_headTitleL; }
    TextLabel *groupNameTipL() const { return m_groupNameTipL; }
    TextLabel *memberTipL() const { return m_memberTipL; }
    TextLabel *memberNumL() const { return m_memberNumL; }
    QLineEdit *nameTextField() const { return m_nameTextField; }
    QLineEdit *searchBar() const { return m_searchBar; }
    SelectItemBtn *typeBtn() const { return m_typeBtn; }
    CloudTopTabView *topTapBar() const { return m_topTapBar; }
    StudentTableView *tableView() const { return m_tableView; }
    StudentTableView *rightTableV() const { return m_rightTableV; }
    StudentTreeView *rightTreeView() const { return m_rightTreeView; }
    StudentTreeView *searchTableView() const { return m_searchTableView; }
    StudentListTableAdapter *adapter() const { return m_adapter; }
    ChooseStudentAdapter *chooseAdapter() const { return m_chooseAdapter; }
    TeacherOrgAdapter *treeAdapter() const { return m_treeAdapter; }
    TeacherOrgAdapter *searchingAdapter() const { return m_searchingAdapter; }

    // The count's text for N members (escaped rich text), or "未添加成员".
    static QString memberCountText(int count);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The form's lists: a failed load told and asked again while it shows.
    ReadRetry *m_studentsRetry = nullptr;
    ReadRetry *m_treeRetry = nullptr;
    CampusTeachers *m_departmentTeachers = nullptr;
    QString m_unmadeName;
    QList<StudentModelPtr> m_unmadeMembers;
    void setupUI();
    void layoutCard();
    void nameChanged();
    // `quiet`: asked again after a failure, told already.
    void loadStudents(bool quiet = false);
    void loadOrgTree(bool quiet = false);
    void studentsArrived(const QVariant &reply);
    void untickEverywhere(const QString &id);

    QWidget *m_baseV;
    QWidget *m_headerBgView;
    TextLabel *m_headTitleL;
    CloseButton *m_closeButton;
    TextLabel *m_groupNameTipL;
    QLineEdit *m_nameTextField;
    TextLabel *m_memberTipL;
    CloudTopTabView *m_topTapBar;
    SelectItemBtn *m_typeBtn;
    QLineEdit *m_searchBar;
    TextLabel *m_memberNumL;
    StudentTableView *m_tableView;
    StudentTableView *m_rightTableV;
    StudentTreeView *m_rightTreeView;
    StudentTreeView *m_searchTableView;
    QPushButton *m_cancelButton;
    QPushButton *m_sureButton;
    StudentListTableAdapter *m_adapter = nullptr;
    ChooseStudentAdapter *m_chooseAdapter = nullptr;
    TeacherOrgAdapter *m_treeAdapter = nullptr;
    TeacherOrgAdapter *m_searchingAdapter = nullptr;
    ColleagueSearch *m_colleagueSearch = nullptr;
    // The search text each list (students, colleagues) last applied: the
    // one field serves both.
    QString m_appliedSearch[2];
};
