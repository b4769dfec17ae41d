#include "ContactsFixture.h"
#include "HeldService.h"

#include "app/controls/TextLabel.h"
#include "contacts/AddGroupChatVC.h"
#include "contacts/ChooseStudentAdapter.h"
#include "contacts/GroupNames.h"
#include "contacts/StudentListViews.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Holds one hand-over to the delegate, reduced to plain values so that a test can compare it after
// the form has changed its own lists.
struct Chosen
{
    QStringList ids;
    QString name;
    bool existing = false;
};

// Stands in for the form's owner. It appends each hand-over instead of keeping the last, so an
// empty list proves that cancelling handed nothing over, and a size of one proves that confirming
// did so once.
class RecordingDelegate : public AddGroupMemberDelegate
{
public:
    QList<Chosen> chosen;
    int loads = 0;
    void membersChosen(
        const QList<StudentModelPtr> &members, const QString &groupName, bool existing) override
    {
        QStringList ids;
        // A member without an id is recorded as "-", which keeps the list as long as the members
        // handed over.
        for (const auto &m : members)
            ids.append(m->id.value_or(QStringLiteral("-")));
        chosen.append({ids, groupName, existing});
    }
    void studentsLoaded(const QList<StudentModelPtr> &) override { ++loads; }
};

class AddGroupChatTest : public ContactsFixture
{
protected:
    // Declared before the form, and so destroyed after it: the form holds a bare pointer to this
    // object.
    RecordingDelegate delegate;
    std::unique_ptr<AddGroupChatVC> vc;

    // Prepares the form only once the nine students and the tree are in, because rows are ticked
    // by index and need loaded records. The wait uses EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    AddGroupChatVC *openForm()
    {
        vc = std::make_unique<AddGroupChatVC>();
        vc->delegate = &delegate;
        vc->resize(952, 670);
        EXPECT_TRUE(
            waitUntil([this] { return vc->studentArr.size() == 9 && !vc->treeDataArr.empty(); }));
        vc->prepare(false, {});
        vc->show();
        return vc.get();
    }

    // QLineEdit emits textEdited only for a user's edits, not for setText, so the signal is sent
    // by hand to run the form's typing rules.
    void typeName(const QString &text)
    {
        vc->nameTextField()->setText(text);
        emit vc->nameTextField()->textEdited(text);
    }

    // Sends textEdited by hand for the same reason as typeName, so the search reacts as it would
    // to a key press.
    void typeSearch(const QString &text)
    {
        vc->searchBar()->setText(text);
        emit vc->searchBar()->textEdited(text);
    }

    // Toggles, so a second call for the same row unticks it. The row counts within the list as
    // shown, which matches studentArr only while no filter is on.
    void tickStudent(int row) { vc->adapter()->rightBtnAction(row); }

    // Keeps the order in which members were ticked, which the tests rely on when they compare
    // whole lists.
    QStringList chosenIds() const
    {
        QStringList ids;
        for (const auto &m : vc->choosedStuArr)
            ids.append(m->id.value_or(QString()));
        return ids;
    }
};

StudentModelPtr named(const QString &name)
{
    return std::make_shared<StudentModel>(std::optional<QString>(name), name);
}

} // namespace

TEST(GroupNamesTest, TypingKeepsBlanksUntilTheBareTextIsOverTheLimit)
{
    // This face lies outside the basic plane, so it is one character but two UTF-16 units: fifteen
    // of them have a QString size of 30.
    const QString smile = QString::fromUcs4(U"😀");
    struct Case
    {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("a b c"), QStringLiteral("a b c")},
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmno")},
        {QStringLiteral("abcd efgh ijkl mn"), QStringLiteral("abcd efgh ijkl mn")}, // 14 + 3 blanks
        {QStringLiteral("abcd efgh\tijkl mnop"), QStringLiteral("abcdefghijklmno")},
        // Characters, not UTF-16 units: 15 faces stay whole, the 16th goes.
        {smile.repeated(15), smile.repeated(15)},
        {smile.repeated(16), smile.repeated(15)},
    };
    // The limit counts characters without blanks, and blanks go only when that count is exceeded.
    // The third case has 14 letters and stays as typed; the fourth has 16, so its blanks and tab
    // are stripped and the first 15 letters remain.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(GroupNames::whileTyping(c.typed, 15), c.kept);
    }
}

TEST(GroupNamesTest, ConfirmJoinsTheChosenNamesAndCutsAtTenCharacters)
{
    const QString smile = QString::fromUcs4(U"😀");
    EXPECT_EQ(GroupNames::onConfirm({}, {named("A"), named("B"), named("C")}), "A、B、C");
    // Three, three and two characters with two separators make exactly ten, so this joined name is
    // the longest that stays whole.
    EXPECT_EQ(GroupNames::onConfirm({}, {named("张三丰"), named("李四光"), named("王五")}),
        QStringLiteral("张三丰、李四光、王五").left(10));
    // With no usable name among the members, a fixed name takes the place of a row of bare
    // separators.
    EXPECT_EQ(GroupNames::onConfirm({}, {named(QString()), named(QString())}), "群聊");
    // Blanks count towards the ten here, unlike while typing: two leading blanks and "a b c d "
    // fill the limit. A typed name also wins over the members' names.
    EXPECT_EQ(GroupNames::onConfirm(QStringLiteral("  a b c d e f"), {named("A")}), "  a b c d ");
    // Eleven characters in twelve UTF-16 units. Cutting at ten units would split the face in half;
    // cutting at ten characters keeps it and drops only the "x".
    const QString cut = GroupNames::onConfirm(QStringLiteral("abcdefghi") + smile + "x", {});
    EXPECT_EQ(cut, QStringLiteral("abcdefghi") + smile);
    EXPECT_EQ(GroupNames::characterCount(cut), 10);
}

TEST_F(AddGroupChatTest, BuildsLoadsAndPreparesANewGroup)
{
    openForm();
    EXPECT_EQ(delegate.loads, 1);
    // The three state lists together account for all nine students: 6 + 1 + 2.
    EXPECT_EQ(vc->readingStuArr.size(), 6);
    EXPECT_EQ(vc->finishedStuArr.size(), 1);
    EXPECT_EQ(vc->withdrawStuArr.size(), 2); // one was sent without a state
    EXPECT_EQ(vc->adapter()->items.size(), 9);
    EXPECT_TRUE(vc->adapter()->items[0]->hasRightBtn);
    EXPECT_EQ(vc->title(), "新建群聊");
    EXPECT_TRUE(vc->nameTextField()->isVisible());
    EXPECT_TRUE(vc->memberTipL()->isVisible());
    EXPECT_EQ(vc->memberNumL()->text(), "未添加成员");
    EXPECT_FALSE(vc->sureButton()->isEnabled());
    // The panel is centred with margins of 171 at each side and 55 above and below, which leaves
    // 610 by 560 of the 952 by 670 form.
    EXPECT_EQ(vc->baseV()->geometry(), QRect(171, 55, 952 - 342, 670 - 110));
    EXPECT_EQ(vc->nameTextField()->placeholderText(), "请输入群聊名称-选项");
    EXPECT_EQ(vc->searchBar()->placeholderText(), "   搜索");
    EXPECT_TRUE(vc->tableView()->isVisible());
    EXPECT_FALSE(vc->rightTreeView()->isVisible());
    // The tab bar sits lower with the name field shown.
    const int newGroupTabY = vc->topTapBar()->y();

    // The ids passed are the members the group already has. The form fixes their rows, and the
    // next prepare without them must free the same records again.
    vc->prepare(true, {*vc->studentArr[0]->id});
    EXPECT_EQ(vc->title(), "添加成员");
    EXPECT_FALSE(vc->nameTextField()->isVisible());
    EXPECT_FALSE(vc->groupNameTipL()->isVisible());
    EXPECT_LT(vc->topTapBar()->y(), newGroupTabY);
    // A present member is fixed and cannot be ticked.
    EXPECT_TRUE(vc->studentArr[0]->btnNotEnabled);
    EXPECT_EQ(StudentListTableAdapter::checkImageFor(vc->studentArr[0]), "checkExisted");
    tickStudent(0);
    EXPECT_TRUE(vc->choosedStuArr.isEmpty());
    vc->prepare(false, {});
    EXPECT_FALSE(vc->studentArr[0]->btnNotEnabled);
}

// Each list's first read shows the page's loading box until it comes or
// fails; a failure then stays in the list's place.
TEST_F(AddGroupChatTest, EachListShowsTheLoadingBoxUntilItsFirstReadEnds)
{
    // Gives an empty text for a hidden box, so one comparison covers both whether the box shows
    // and what it says.
    const auto boxText = [] {
        DJLayerView *box = DJLayerView::instance();
        return box->isShowing() ? box->label()->text() : QString();
    };
    const struct
    {
        QString path;
        QString waiting;
        QString failed;
        // Looked up through a function because each round makes its own form, which does not exist
        // yet when this table is built.
        std::function<ContactListBox *(AddGroupChatVC &)> list;
    } lists[] = {
        {"/live/teacher/findStudentListByTeacherId", "正在获取全部学生信息...", "学生列表加载失败",
            [](AddGroupChatVC &f) -> ContactListBox * { return f.tableView(); }},
        {"/live/teacher/findOrgzStruct", "正在获取全部教师信息...", "教师列表加载失败",
            [](AddGroupChatVC &f) -> ContactListBox * { return f.rightTreeView(); }},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.path.toStdString());
        QWidget owner;
        owner.resize(952, 670);
        owner.show();
        // The hold must be in place before the form is made, since the form starts its reads
        // without waiting for prepare.
        HeldService pause(standIn.http(), l.path, &owner);
        auto *form = new AddGroupChatVC(&owner);
        form->resize(owner.size());
        form->show();
        // The other list's box goes once it came; this one's stays.
        ASSERT_TRUE(waitUntil([&] { return boxText() == l.waiting; })) << boxText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return l.list(*form)->failure() == l.failed; }));
        EXPECT_EQ(boxText(), QString());
        // The notice is reached through a static call and outlives the form, so it is cleared
        // before the next round.
        DJTipHUD::dismiss();
    }
}

TEST_F(AddGroupChatTest, TickingRemovingCountingAndConfirming)
{
    openForm();
    tickStudent(0);
    tickStudent(1);
    tickStudent(2);
    ASSERT_EQ(vc->choosedStuArr.size(), 3);
    // The chosen entries are copies, not the listed records.
    EXPECT_NE(vc->choosedStuArr[0], vc->studentArr[0]);
    // The tick belongs to the listed record; the copy in the chosen list starts without it.
    EXPECT_FALSE(vc->choosedStuArr[0]->rightChecked);
    EXPECT_TRUE(vc->sureButton()->isEnabled());
    // The label holds rich text, so the number is looked for between tags as ">3<" and the words
    // around it separately.
    const QString count = vc->memberNumL()->text();
    EXPECT_TRUE(count.contains("已经选则了") && count.contains(">3<") && count.contains("个成员"))
        << count.toStdString();
    EXPECT_TRUE(count.contains("font-size:16px"));

    tickStudent(1); // unticked: gone
    EXPECT_EQ(chosenIds(), QStringList({*vc->studentArr[0]->id, *vc->studentArr[2]->id}));

    // The remove button of the chosen list unticks the student.
    ASSERT_EQ(vc->chooseAdapter()->items.size(), 2);
    vc->chooseAdapter()->rightBtnAction(0);
    EXPECT_EQ(chosenIds(), QStringList({*vc->studentArr[2]->id}));
    EXPECT_FALSE(vc->studentArr[0]->rightChecked);
    EXPECT_EQ(vc->chooseAdapter()->items.size(), 1);
    // A row past the end must be ignored and leave the one remaining member chosen.
    vc->chooseAdapter()->rightBtnAction(5); // no such row
    EXPECT_EQ(vc->choosedStuArr.size(), 1);

    // Confirm with no name: the chosen names, cut to ten.
    tickStudent(0);
    // An empty name makes confirming fall back on the members' names. Row 0 was ticked again after
    // row 2, so both the ids and the joined name run in ticking order, not in list order.
    typeName(QString());
    vc->cancelOrSure(AddGroupChatVC::kSureTag);
    ASSERT_EQ(delegate.chosen.size(), 1);
    const QString joined = vc->studentArr[2]->name + QStringLiteral("、") + vc->studentArr[0]->name;
    EXPECT_EQ(delegate.chosen[0].name, GroupNames::firstCharacters(joined, 10));
    EXPECT_EQ(
        delegate.chosen[0].ids, QStringList({*vc->studentArr[2]->id, *vc->studentArr[0]->id}));
    EXPECT_FALSE(delegate.chosen[0].existing);
    EXPECT_FALSE(vc->isVisible());
    // The name stays in the field for the next use.
    EXPECT_EQ(vc->nameTextField()->text(), delegate.chosen[0].name);
}

TEST_F(AddGroupChatTest, CancelHandsNothingOverAndTheNextUseStartsEmpty)
{
    openForm();
    typeName(QStringLiteral("周末班"));
    tickStudent(3);
    vc->cancelOrSure(AddGroupChatVC::kCancelTag);
    EXPECT_FALSE(vc->isVisible());
    EXPECT_TRUE(delegate.chosen.isEmpty());
    // Adding to an existing group clears the ticks but leaves the typed name alone, whereas
    // preparing for a new group after a confirmed one empties it.
    vc->prepare(true, {});
    vc->show();
    EXPECT_TRUE(vc->choosedStuArr.isEmpty());
    EXPECT_FALSE(vc->studentArr[3]->rightChecked);
    EXPECT_EQ(vc->memberNumL()->text(), "未添加成员");
    EXPECT_EQ(vc->nameTextField()->text(), "周末班");
    tickStudent(3);
    vc->cancelOrSure(AddGroupChatVC::kSureTag);
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_TRUE(delegate.chosen[0].existing);
    EXPECT_EQ(delegate.chosen[0].name, "周末班");

    // The name field strips blanks only over fifteen characters.
    typeName(QStringLiteral("一二三四五 六七八九十 一二三四五六"));
    EXPECT_EQ(vc->nameTextField()->text(), QStringLiteral("一二三四五六七八九十一二三四五"));
}

TEST_F(AddGroupChatTest, StudyStateAndSearchFilterTheStudents)
{
    openForm();
    // The records are shared with the full list, so renaming them here makes the finished student
    // the only one the search below is expected to match.
    for (const auto &s : vc->finishedStuArr)
        s->name = QStringLiteral("Ann") + s->name;
    vc->didSelectItem(QString(), SelectLocation::left, QStringLiteral("103"));
    EXPECT_EQ(vc->adapter()->items, vc->finishedStuArr);
    // The mixed case shows that the search ignores case.
    typeSearch(QStringLiteral("aN"));
    EXPECT_EQ(vc->adapter()->items, vc->finishedStuArr);
    // State and search apply together: the text "aN" is still in force, and no student in this
    // state matches it.
    vc->didSelectItem(QString(), SelectLocation::left, QStringLiteral("102"));
    EXPECT_TRUE(vc->adapter()->items.isEmpty());
    // A new use lists every student whatever the filter.
    vc->prepare(false, {});
    EXPECT_EQ(vc->adapter()->items, vc->studentArr);
}

TEST_F(AddGroupChatTest, ColleaguesFromTreeAndSearchAreOneMemberAndRemovalUntickesBoth)
{
    openForm();
    const QString searchPath = QStringLiteral("/live/teacher/findTeacherByName");
    vc->didChooseTab(101);
    EXPECT_TRUE(vc->rightTreeView()->isVisible());
    EXPECT_FALSE(vc->typeBtn()->isVisible());

    const NodePtr campus = vc->treeDataArr[0]->children[0];
    // The first selection fetches the campus's teachers. The second, made once they are in, must
    // reuse them, which the single request counted below confirms.
    vc->treeAdapter()->outlineViewShouldSelectItem(campus);
    ASSERT_TRUE(waitUntil([&] { return campus->fetched; }));
    vc->treeAdapter()->outlineViewShouldSelectItem(campus);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(QStringLiteral("/live/teacher/findTeacherList")), 1);
    NodePtr inTree;
    for (const NodePtr &t : campus->children)
        if (t->ID == "1002")
            inTree = t;
    ASSERT_TRUE(inTree && inTree->hasRightBtn);

    // Two edits in quick succession: nothing is sent at once, and a single request follows for
    // both.
    typeSearch(QStringLiteral("周"));
    typeSearch(QStringLiteral("周明远"));
    EXPECT_TRUE(vc->searchTableView()->isVisible());
    EXPECT_EQ(requestsTo(searchPath), 0);
    ASSERT_TRUE(waitUntil([&] { return !vc->searchingAdapter()->items.empty(); }));
    EXPECT_EQ(requestsTo(searchPath), 1);
    const NodePtr found = vc->searchingAdapter()->items[0];
    ASSERT_EQ(found->ID, "1002");

    // The search result and the tree hold separate nodes for the same teacher. Ticking the second
    // adds no second member, and the member keeps the node that was ticked first.
    vc->searchingAdapter()->rightBtnAction(found);
    vc->treeAdapter()->rightBtnAction(inTree);
    ASSERT_EQ(chosenIds(), QStringList {"1002"});
    EXPECT_EQ(vc->choosedStuArr[0]->name, "周明远");
    EXPECT_EQ(vc->choosedStuArr[0]->node, found);

    // The member points only at the search result's node, so the tree's node has to be found by
    // its teacher ID to be unticked as well.
    vc->studentItemRemove(vc->choosedStuArr[0]);
    EXPECT_TRUE(vc->choosedStuArr.isEmpty());
    EXPECT_FALSE(found->rightChecked);
    EXPECT_FALSE(inTree->rightChecked);

    // Clearing the search hides the results without a request; so does the
    // students tab.
    typeSearch(QString());
    EXPECT_FALSE(vc->searchTableView()->isVisible());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(searchPath), 1);
    typeSearch(QStringLiteral("郑"));
    vc->didChooseTab(100);
    EXPECT_FALSE(vc->searchTableView()->isVisible());
    EXPECT_TRUE(vc->typeBtn()->isVisible());
}

TEST_F(AddGroupChatTest, TabsNeedTheStoredTokenAndOrganisation)
{
    // Only the organisation is taken away here. The tree has still loaded by the time openForm
    // returns, so it is the tab press itself that is refused, not a list that lacks data.
    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
    openForm();
    vc->didChooseTab(101);
    EXPECT_TRUE(vc->tableView()->isVisible());
    EXPECT_FALSE(vc->rightTreeView()->isVisible());
}

TEST_F(AddGroupChatTest, TheContactsTabOpensItsOwnPage)
{
    openPage();
    page->addGroupBut()->click();
    AddGroupChatVC *form = page->findChild<AddGroupChatVC *>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->title(), "新建群聊");
    // The form leaves a strip of 70 pixels at the page's left uncovered and fills the rest.
    EXPECT_EQ(form->geometry(), QRect(70, 0, page->width() - 70, page->height()));
}

// 新建群聊 opens clean after a group was made, and its count of chosen
// members shows whole.
TEST_F(AddGroupChatTest, ANewGroupStartsWithoutTheLastNameAndItsCountShowsWhole)
{
    openForm();
    typeName(QStringLiteral("周末班"));
    // Ticking every row gives the highest count this data allows before the label's width is
    // checked.
    for (int row = 0; row < int(vc->studentArr.size()); ++row)
        tickStudent(row);
    ASSERT_GE(vc->choosedStuArr.size(), 3);
    TextLabel *count = vc->memberNumL();
    EXPECT_TRUE(count->text().contains("已经选则了"));
    // The size hint is the width the text needs; if it were larger than the label, the count would
    // be cut off.
    EXPECT_LE(count->sizeHint().width(), count->width()) << count->text().toStdString();
    vc->cancelOrSure(AddGroupChatVC::kSureTag);
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen[0].name, QStringLiteral("周末班"));

    vc->prepare(false, {});
    vc->show();
    EXPECT_TRUE(vc->nameTextField()->text().isEmpty());
    EXPECT_EQ(vc->title(), QStringLiteral("新建群聊"));

    // A group that could not be made gives its name and members back once,
    // the members ticked.
    ASSERT_GE(vc->studentArr.size(), 2);
    // A copy, as the form hands out copies too: the listed row must be ticked again by matching
    // ids, not by being the same object.
    const StudentModelPtr member = vc->studentArr.at(1)->copy();
    vc->creationFailed(QStringLiteral("周末班"), {member});
    vc->prepare(false, {});
    EXPECT_EQ(vc->nameTextField()->text(), QStringLiteral("周末班"));
    ASSERT_EQ(vc->choosedStuArr.size(), 1);
    EXPECT_EQ(vc->choosedStuArr.first()->id, member->id);
    EXPECT_TRUE(vc->studentArr.at(1)->rightChecked);
    EXPECT_TRUE(vc->sureButton()->isEnabled());
    // The name and members given back serve one prepare only; this second one must start empty.
    vc->prepare(false, {});
    EXPECT_TRUE(vc->nameTextField()->text().isEmpty());
    EXPECT_TRUE(vc->choosedStuArr.isEmpty());
    EXPECT_FALSE(vc->studentArr.at(1)->rightChecked);
}

// The students' rows fit beside the list's scroll bar: their check boxes
// stay within reach.
TEST_F(AddGroupChatTest, TheRowsFitBesideTheScrollBar)
{
    openForm();
    QListView *list = vc->tableView()->tableView();
    // Without a visible scroll bar the rows would have the full width and the check below would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->isVisible(); }));
    // QRect's right edge is the last column inside the rectangle, so a viewport 100 wide allows at
    // most 99. The wait allows for the rows being laid out again after the bar appears.
    EXPECT_TRUE(waitUntil([&] {
        return list->visualRect(list->model()->index(0, 0)).right()
            <= list->viewport()->width() - 1;
    }));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

// A name given back after a group that could not be made is chosen whole: a
// paste (or what is typed) replaces it, and a long paste keeps the limit as
// typing does, from what was pasted.
TEST_F(AddGroupChatTest, APasteIntoANameGivenBackReplacesIt)
{
    openForm();
    const struct
    {
        QString pasted;
        QString kept;
    } cases[] = {
        {QStringLiteral("新名字"), QStringLiteral("新名字")},
        {QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚"),
            QStringLiteral("一二三四五六七八九十甲乙丙丁戊")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        // Each round gives the name back afresh, because the paste of the round before has
        // replaced it and a prepare uses it up.
        vc->creationFailed(QStringLiteral("周末班"), {});
        vc->prepare(false, {});
        vc->show();
        QLineEdit *name = vc->nameTextField();
        ASSERT_EQ(name->text(), QStringLiteral("周末班"));
        QGuiApplication::clipboard()->setText(c.pasted);
        name->setFocus();
        // A real key press goes through the field's own paste and emits textEdited itself. If the
        // name were not selected, the first case would read "周末班新名字"; the second pastes 17
        // characters and keeps 15.
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(name->text(), c.kept);
    }
}
