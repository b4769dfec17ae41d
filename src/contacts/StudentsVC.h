#pragma once

#include "app/controls/CloudTopTabView.h"
#include "app/controls/SelectItemBtn.h"
#include "app/shell/BaseSubTabVC.h"
#include "contacts/AddGroupChatVC.h"
#include "contacts/ClassGroupInfoV.h"
#include "contacts/StudentInforView.h"
#include "contacts/model/ClassGroupModel.h"
#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"
#include "contacts/model/StudentsByState.h"

#include <QPointer>
#include <optional>

class BaseHistoryVC;
class CampusTeachers;
class ClassGroupAdapter;
class ClassHistoryVC;
class ColleagueSearch;
class CloseButton;
class QLabel;
class QLineEdit;
class StudentListTableAdapter;
class StudentTableView;
class StudentTreeView;
class TeacherOrgAdapter;

// The contacts tab: the teacher's students by study state, the class groups
// and the colleagues of the organisation tree, each searchable, with the
// chosen one's card or class panel on the right and the ways into chats.
//
// Main thread.
class ReadRetry;

class StudentsVC : public BaseSubTabVC,
                   public SelectItemBackDelegate,
                   public CloudTopViewDelegate,
                   public HistotyOrErrorDelegate,
                   public ClassInfoVDelegate,
                   public AddGroupMemberDelegate,
                   public StudentsByState
{
    Q_OBJECT
public:
    explicit StudentsVC(QWidget *parent = nullptr);
    ~StudentsVC() override;

    static constexpr int kSearchDelayMs = 200;

    int titleTapIndex = 0;
    double inforWidth = 660;

    QList<ClassGroupModelPtr> classGroupArr;

    StudentListTableAdapter *adapter() const { return m_adapter; }
    TeacherOrgAdapter *treeAdapter() const { return m_treeAdapter; }
    TeacherOrgAdapter *searchingAdapter() const { return m_searchingAdapter; }
    ClassGroupAdapter *classGroupAdapter() const { return m_classGroupAdapter; }
    StudentTableView *tableView() const { return m_tableView; }
    StudentTableView *classGroupTableV() const { return m_classGroupTableV; }
    StudentTreeView *rightTreeView() const { return m_rightTreeView; }
    StudentTreeView *searchTableView() const { return m_searchTableView; }
    ClassGroupInfoV *classInfoV() const { return m_classInfoV; }
    StudentInforView *inforV() const { return m_inforV; }
    QLineEdit *searchBar() const { return m_searchBar; }
    SelectItemBtn *typeBtn() const { return m_typeBtn; }
    CloseButton *refreshBtn() const { return m_refreshBtn; }
    CloseButton *addGroupBut() const { return m_addGroupBut; }
    CloudTopTabView *topTapBar() const { return m_topTapBar; }
    QWidget *barBack() const { return m_barBack; }

    // The search field's text changed (also after a study-state choice).
    void controlTextDidChange();
    void filterCurrentTab();
    void refreshCurrentTab();
    // 刷新 of one view's list (0 students, 1 classes, 2 colleagues).
    void refreshList(int view);
    void refreshAction() { refreshCurrentTab(); }
    // The student load's reply: the list, the card and the state lists.
    // quiet: asked again after a failure.
    void studentsArrived(const QVariant &reply, bool quiet = false);
    void showAddGroupPage();
    // The group creation page, made on first use.
    AddGroupChatVC *addGroupVC();
    // The class-history page, made on first use; null before.
    ClassHistoryVC *historyVc() const { return m_historyVc; }
    // The error-book page, made on first use; null before (and while the
    // error book is not installed).
    BaseHistoryVC *errorVc() const { return m_errorVc; }
    void membersChosen(
        const QList<StudentModelPtr> &members, const QString &groupName, bool isExistGroup) override
    {
        createGroupChat(members, groupName, isExistGroup);
    }
    void studentsLoaded(const QList<StudentModelPtr> &) override { }

    void didChooseTab(int tag) override;
    void didSelectItem(const QString &title, SelectLocation location, const QString &id) override;
    void studentCardAction(int action, const StudentModelPtr &student) override;
    void classGroupAction(std::optional<bool> temporaryClassroom) override;

    // From contacts into chats.
    void openStudentChat(int action, const StudentModelPtr &student);
    void createGroupChat(
        const QList<StudentModelPtr> &members, const QString &groupName, bool isExistGroup);
    void openClassGroupChat(std::optional<bool> temporaryClassroom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setupViews();
    void setupLists();
    void layoutPage();
    // `quiet`: asked again after a failure, told already.
    void loadStudents(bool quiet = false);
    void loadClassGroups(bool quiet = false);
    void loadOrgTree(bool quiet = false);
    void studentsFailed();
    void studentsRefilled(const QList<StudentModelPtr> &records);
    void treeArrived(const QVariant &reply);
    // `quiet`: asked again after a failure, told already.
    void searchingClassGroupNow(bool quiet = false);
    // The class search of the text applied, a moment after the typing stops.
    void startClassSearch();
    // A class search waiting or out ends, with its re-asks and (`takeNotice`)
    // its "正在搜索中".
    void endClassSearch(bool takeNotice);
    // The full class list back under an emptied search.
    void showAllClassGroups();
    void studentChosen(const StudentModelPtr &student);
    void classGroupChosen(const ClassGroupModelPtr &group);
    void treeNodeChosen(const NodePtr &node);
    void searchResultChosen(const NodePtr &node);
    void showTeacherCard(const NodePtr &node);
    void postClassGroup();
    // The card's student: the one the list chose.
    void openClassHistory(const StudentModelPtr &student);
    void openErrorBook(const StudentModelPtr &student);
    // The card or class panel of what the current view's list chose.
    void showChoiceOfView();
    void hideRecordPages();

    QWidget *m_barBack;
    QLineEdit *m_searchBar;
    StudentInforView *m_inforV;
    CloseButton *m_refreshBtn;
    SelectItemBtn *m_typeBtn;
    CloseButton *m_addGroupBut;
    QLabel *m_emptyImage;
    StudentTableView *m_tableView;
    StudentTableView *m_classGroupTableV;
    StudentTreeView *m_rightTreeView;
    StudentTreeView *m_searchTableView;
    CloudTopTabView *m_topTapBar;
    ClassGroupInfoV *m_classInfoV;
    AddGroupChatVC *m_addGroupVC = nullptr;
    ClassHistoryVC *m_historyVc = nullptr;
    BaseHistoryVC *m_errorVc = nullptr;
    StudentListTableAdapter *m_adapter = nullptr;
    TeacherOrgAdapter *m_treeAdapter = nullptr;
    CampusTeachers *m_campusTeachers = nullptr;
    TeacherOrgAdapter *m_searchingAdapter = nullptr;
    ClassGroupAdapter *m_classGroupAdapter = nullptr;
    ColleagueSearch *m_colleagueSearch = nullptr;

    // Each list's failed load, told and asked again while the page shows.
    ReadRetry *m_studentsRetry = nullptr;
    ReadRetry *m_classesRetry = nullptr;
    ReadRetry *m_treeRetry = nullptr;
    ReadRetry *m_classSearchRetry = nullptr;
    // The latest request of each kind wins; older replies are dropped.
    quint64 m_studentGeneration = 0;
    quint64 m_classGeneration = 0; // the full class list
    quint64 m_classSearchGeneration = 0;
    bool m_classSearchNotice = false; // "正在搜索中" is up for a class search
    // The search text whose classes the list shows; none for the full list
    // or a failure.
    std::optional<QString> m_classListFor;
    // The search text each view (students, class groups, colleagues) last
    // applied: the one box serves them all.
    QString m_appliedSearch[3];
    quint64 m_treeGeneration = 0;
};
