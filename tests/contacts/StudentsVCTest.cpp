#include "ContactsFixture.h"
#include "DrawnPng.h"
#include "HeldService.h"

#include "app/controls/TextFields.h"
#include "app/shell/ShellFactories.h"
#include "contacts/AddGroupChatVC.h"
#include "contacts/ClassGroupInfoV.h"
#include "contacts/ClassHistoryVC.h"
#include "contacts/ContactRows.h"
#include "contacts/Contacts.h"
#include "core/DelayedCall.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <optional>

namespace {

using StudentsPageTest = ContactsFixture;

// The organisation tree of the contacts tab and of the new-group form.
struct TreePage
{
    const char *name;
    QWidget *view;
    TeacherOrgAdapter *tree;
    ContactTreeView *outline;
};
std::array<TreePage, 2> treePages(StudentsVC *page, AddGroupChatVC &form)
{
    return {{{"contacts", page, page->treeAdapter(), page->rightTreeView()->tableView()},
        {"new group", &form, form.treeAdapter(), form.rightTreeView()->tableView()}}};
}

// The new-group form on show with its organisation tree.
bool showColleagues(AddGroupChatVC &form)
{
    form.resize(952, 670);
    if (!waitUntil([&] { return !form.treeDataArr.empty(); }))
        return false;
    form.prepare(false, {});
    form.show();
    form.didChooseTab(101);
    return true;
}

// Both organisation trees as the teacher meets them: the open contacts page
// at 同事 and a new-group form on show.
struct ColleagueTrees
{
    explicit ColleagueTrees(StudentsVC *page)
    {
        page->didChooseTab(102);
        shown = showColleagues(form);
        pages = treePages(page, form);
    }
    AddGroupChatVC form;
    bool shown = false;
    std::array<TreePage, 2> pages {};
};

TEST_F(StudentsPageTest, InstallRegistersTheStudentPage)
{
    ShellFactories::shared().clearForTesting();
    Contacts::install();
    std::unique_ptr<QWidget> made(ShellFactories::shared().makePage(QStringLiteral("student")));
    EXPECT_NE(dynamic_cast<StudentsVC *>(made.get()), nullptr);
    made.reset();
    ShellFactories::shared().clearForTesting();
}

TEST_F(StudentsPageTest, FirstLoadsFillStudentsStateListsClassesAndTree)
{
    openPage();
    EXPECT_EQ(page->studentArr.size(), 9);
    EXPECT_EQ(page->adapter()->items.size(), 9);
    EXPECT_EQ(page->readingStuArr.size(), 6);
    EXPECT_EQ(page->finishedStuArr.size(), 1);
    // The student sent without a state is refunded.
    EXPECT_EQ(names(page->withdrawStuArr),
        (QStringList {QStringLiteral("赵俊熙"), QStringLiteral("孙一诺")}));
    EXPECT_TRUE(page->inforV()->isVisible());
    EXPECT_EQ(page->inforV()->item, page->studentArr.first());
    EXPECT_EQ(page->classGroupArr.size(), 3);
    ASSERT_EQ(page->treeAdapter()->items.size(), 1u);
    EXPECT_EQ(page->treeAdapter()->items[0]->children.size(), 3u);
    // Start state: the students view.
    EXPECT_TRUE(page->tableView()->isVisible());
    EXPECT_FALSE(page->classGroupTableV()->isVisible());
    EXPECT_FALSE(page->rightTreeView()->isVisible());
    EXPECT_FALSE(page->classInfoV()->isVisible());
    EXPECT_EQ(page->searchBar()->placeholderText(), QStringLiteral("   搜索"));
    // The search field's text cursor is the program's orange.
    EXPECT_TRUE(qobject_cast<ColorSearchFieldCell *>(page->searchBar()));
}

TEST_F(StudentsPageTest, StudyStateAndSearchFilterTheList)
{
    openPage();
    struct Case
    {
        QString entryId;
        QString search;
        int rows;
        bool cardShown;
    };
    const Case cases[] = {
        {QStringLiteral("102"), QString(), 6, true},
        {QStringLiteral("103"), QString(), 1, true},
        {QStringLiteral("104"), QString(), 2, true},
        {QStringLiteral("101"), QString(), 9, true},
        {QStringLiteral("999"), QString(), 9, true}, // unknown ids keep the filter
        // The card stays on the chosen student (the first withdrawn one,
        // kept since) while a search lists them, and goes when it does not.
        {QStringLiteral("101"), QStringLiteral("赵"), 1, true},
        {QStringLiteral("102"), QStringLiteral("张"), 1, false},
        {QStringLiteral("102"), QStringLiteral("李"), 1, false},
        {QStringLiteral("103"), QStringLiteral("李"), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entryId.toStdString() + "/" + c.search.toStdString());
        page->searchBar()->setText(c.search);
        page->didSelectItem(QString(), SelectLocation::left, c.entryId);
        EXPECT_EQ(page->adapter()->items.size(), c.rows);
        EXPECT_EQ(page->inforV()->isVisible(), c.cardShown);
    }
}

TEST_F(StudentsPageTest, SearchMatchesNamesInAnyCaseAndClearingSelectsTheFirst)
{
    openPage();
    for (const auto &s : page->studentArr)
        s->name = s->name == QStringLiteral("陈浩然") ? QStringLiteral("Ann") : s->name;
    page->didSelectItem(QString(), SelectLocation::left, QStringLiteral("103"));
    type(QStringLiteral("AN"));
    EXPECT_EQ(names(page->adapter()->items), QStringList {QStringLiteral("Ann")});
    type(QString());
    EXPECT_EQ(page->adapter()->items.size(), 1);
    EXPECT_EQ(page->inforV()->item->name, QStringLiteral("Ann"));
}

TEST_F(StudentsPageTest, EmptyReplyEmptiesTheListButKeepsTheStateLists)
{
    openPage();
    standIn.http().script("GET", QStringLiteral("/live/teacher/findStudentListByTeacherId"),
        StandInReply::success(QJsonArray()));
    page->refreshCurrentTab();
    ASSERT_TRUE(waitUntil([this] { return page->adapter()->items.isEmpty(); }));
    EXPECT_FALSE(page->inforV()->isVisible());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(page->studentArr.size(), 9);
    page->didSelectItem(QString(), SelectLocation::left, QStringLiteral("102"));
    EXPECT_EQ(page->adapter()->items.size(), 6);
}

TEST_F(StudentsPageTest, UnsendableLoadDismissesTheOverlayAndKeepsTheCard)
{
    openPage();
    const int students = int(page->adapter()->items.size());
    Preferences::shared().setValue(QVariant(), PrefKeys::loginUserType);
    page->refreshCurrentTab();
    ASSERT_TRUE(waitUntil([this] { return !overlayShown(); }));
    // A load that failed is no teacher without students.
    EXPECT_TRUE(page->inforV()->isVisible());
    EXPECT_EQ(int(page->adapter()->items.size()), students);
    EXPECT_EQ(tipText(), "学生列表加载失败，请点击刷新重试");
}

// Each list's load fails while the service is paused: what the list and the
// card showed stays, the failure is told in the page's words (over the
// request layer's network notice), and once the service answers the list is
// asked for again by itself.
TEST_F(StudentsPageTest, AFailedListLoadKeepsWhatShowedTellsItAndComesRightByItself)
{
    openPage();
    page->adapter()->tableViewShouldSelectRow(2);
    const StudentModelPtr chosen = page->inforV()->item;
    const struct
    {
        int tab;
        QString path;
        QString told;
        QByteArray later; // what the service answers once it is back
        std::function<int()> shown;
    } lists[] = {
        {0, "/live/teacher/findStudentListByTeacherId", "学生列表加载失败，请点击刷新重试",
            R"({"success":true,"data":[{"id":"2001","name":"张小明"}]})",
            [&] { return int(page->adapter()->items.size()); }},
        // The service's words for a class list, here the network's.
        {1, "/live/classCourse/page", "-1001 请求超时。",
            R"({"code":200,"data":[{"id":"3001","classCourseName":"一班"}]})",
            [&] { return int(page->classGroupArr.size()); }},
        {2, "/live/teacher/findOrgzStruct", "教师列表加载失败，请点击刷新重试",
            R"({"data":[{"id":"9","name":"总部"}]})",
            [&] { return int(page->treeAdapter()->items.size()); }},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.path.toStdString());
        const int students = int(page->adapter()->items.size());
        const int groups = int(page->classGroupArr.size());
        const size_t nodes = page->treeAdapter()->items.size();
        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), l.path, page);
        page->titleTapIndex = l.tab;
        page->refreshCurrentTab();
        EXPECT_TRUE(waitUntil([&] { return tipText() == l.told; })) << tipText().toStdString();
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(int(page->adapter()->items.size()), students);
        EXPECT_EQ(int(page->classGroupArr.size()), groups);
        EXPECT_EQ(page->treeAdapter()->items.size(), nodes);
        if (l.tab == 0) {
            EXPECT_TRUE(page->inforV()->isVisible());
            EXPECT_EQ(page->inforV()->item, chosen);
        }
        // Back: the list the service has now comes without 刷新.
        standIn.http().script("GET", l.path, StandInReply::json(l.later), -1);
        pause.release();
        EXPECT_TRUE(waitUntil([&] { return l.shown() == 1; })) << l.shown();
        ASSERT_TRUE(requestsAnswered());
        standIn.http().clearScripts();
        DJTipHUD::dismiss();
    }
    page->titleTapIndex = 0;
}

TEST_F(StudentsPageTest, ChoosingAStudentShowsTheCard)
{
    openPage();
    page->adapter()->tableViewShouldSelectRow(2);
    EXPECT_EQ(page->inforV()->item, page->adapter()->items.at(2));
    EXPECT_EQ(page->inforV()->nameL()->text(), page->adapter()->items.at(2)->name);
    EXPECT_TRUE(page->inforV()->isVisible());
    EXPECT_FALSE(page->classInfoV()->isVisible());
}

// A teacher's click on a row of the student list.
void clickStudentRow(StudentsVC *page, int row)
{
    ASSERT_TRUE(waitForQueuedWork()); // the list's delayed layout
    ContactListView *list = page->tableView()->tableView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(page->adapter()->index(row)).center());
}

TEST_F(StudentsPageTest, TheCardItsPagesAndANewListFollowTheChosenStudent)
{
    openPage();
    StudentInforView *card = page->inforV();
    const auto cardShows = [card](const QString &name) {
        return card->isVisible() && card->item && card->item->name == name;
    };
    // Right after the load the card's student is the chosen one.
    card->clickAction(103);
    ASSERT_TRUE(page->historyVc());
    EXPECT_EQ(page->historyVc()->infor, page->studentArr.first());
    EXPECT_EQ(page->adapter()->seletItem, page->studentArr.first());

    // A search hides the card's student: the card goes; the one result,
    // on the row clicked before, is chosen by a click.
    clickStudentRow(page, 0);
    type(QStringLiteral("杨欣怡"));
    EXPECT_FALSE(card->isVisible());
    clickStudentRow(page, 0);
    EXPECT_TRUE(cardShows(QStringLiteral("杨欣怡")));
    EXPECT_EQ(page->adapter()->seletItem, card->item);

    // Cleared, the student chosen in the results stays chosen; then a study
    // state not listing them chooses its first: the card's student is the
    // one the two pages and the chat button act on.
    type(QString());
    EXPECT_TRUE(cardShows(QStringLiteral("杨欣怡")));
    page->didSelectItem(QString(), SelectLocation::left, QStringLiteral("103"));
    ASSERT_TRUE(cardShows(QStringLiteral("陈浩然")));
    card->clickAction(103);
    EXPECT_EQ(page->historyVc()->infor, card->item);
    QList<StudentModelPtr> chats;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, NotificationNames::receiveSendChat,
        [&chats](const Notification &n) { chats.append(n.object.value<StudentModelPtr>()); });
    card->clickAction(100);
    NotificationCenter::defaultCenter().removeObserver(&listener);
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats.first(), card->item);

    // A search that keeps the student keeps the card and its page; one that
    // hides the student takes both away.
    type(QStringLiteral("陈"));
    EXPECT_TRUE(cardShows(QStringLiteral("陈浩然")));
    EXPECT_TRUE(page->historyVc()->isVisible());
    type(QStringLiteral("陈x"));
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(page->historyVc()->isVisible());
    type(QStringLiteral("陈"));
    EXPECT_FALSE(card->isVisible());
    clickStudentRow(page, 0);
    EXPECT_TRUE(cardShows(QStringLiteral("陈浩然")));

    // Each view shows only what was chosen in it.
    page->didChooseTab(101);
    EXPECT_FALSE(card->isVisible());
    page->classGroupAdapter()->tableViewShouldSelectRow(0);
    EXPECT_TRUE(page->classInfoV()->isVisible());
    page->didChooseTab(102);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(page->classInfoV()->isVisible());
    page->didChooseTab(100);
    EXPECT_TRUE(cardShows(QStringLiteral("陈浩然")));
    EXPECT_FALSE(page->classInfoV()->isVisible());
    page->didChooseTab(101);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(page->classInfoV()->isVisible());
}

// Clearing a search keeps the student chosen while the list shows them,
// with the card, the highlight and the open record page; one the list no
// longer shows gives way to the first.
TEST_F(StudentsPageTest, ClearingASearchKeepsTheChosenStudent)
{
    openPage();
    StudentInforView *card = page->inforV();
    ContactListView *list = page->tableView()->tableView();
    const auto highlighted = [&] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? page->adapter()->items.value(rows.first().row())->name
                                : QString();
    };
    clickStudentRow(page, 1);
    ASSERT_EQ(card->item->name, QStringLiteral("李思琪"));
    type(QStringLiteral("黄诗涵"));
    ASSERT_EQ(page->adapter()->items.size(), 1);
    clickStudentRow(page, 0);
    ASSERT_EQ(card->item->name, QStringLiteral("黄诗涵"));
    card->clickAction(103);
    ASSERT_TRUE(page->historyVc() && page->historyVc()->isVisible());

    type(QString());
    EXPECT_EQ(page->adapter()->items.size(), 9);
    EXPECT_EQ(page->adapter()->seletItem->name, QStringLiteral("黄诗涵"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->item->name, QStringLiteral("黄诗涵"));
    EXPECT_EQ(highlighted(), QStringLiteral("黄诗涵"));
    EXPECT_TRUE(page->historyVc()->isVisible());

    // A study state without them: its first student.
    page->didSelectItem(QString(), SelectLocation::left, QStringLiteral("103"));
    EXPECT_EQ(card->item->name, QStringLiteral("陈浩然"));
    EXPECT_EQ(highlighted(), QStringLiteral("陈浩然"));
    EXPECT_FALSE(page->historyVc()->isVisible());
}

TEST_F(StudentsPageTest, TabsSwitchListsOnlyWithTokenAndOrganisation)
{
    openPage();
    page->didChooseTab(102);
    EXPECT_EQ(page->titleTapIndex, 2);
    EXPECT_TRUE(page->rightTreeView()->isVisible());
    EXPECT_FALSE(page->tableView()->isVisible());
    EXPECT_FALSE(page->typeBtn()->isVisible());
    EXPECT_EQ(page->searchBar()->geometry().left(), 10);
    page->didChooseTab(101);
    EXPECT_TRUE(page->classGroupTableV()->isVisible());
    EXPECT_FALSE(page->inforV()->isStudent);
    page->didChooseTab(100);
    EXPECT_TRUE(page->tableView()->isVisible());
    EXPECT_TRUE(page->typeBtn()->isVisible());
    EXPECT_EQ(page->searchBar()->geometry().left(), 80);
    page->didChooseTab(103); // not a tab
    EXPECT_EQ(page->titleTapIndex, 0);

    Preferences::shared().setValue(QVariant(), PrefKeys::orgId);
    page->didChooseTab(102);
    EXPECT_EQ(page->titleTapIndex, 0);
}

TEST_F(StudentsPageTest, CampusLoadsItsTeachersOnceAndRefreshDropsThem)
{
    openPage();
    page->didChooseTab(102);
    const NodePtr root = page->treeAdapter()->items[0];
    const NodePtr campus = root->children[0];
    page->rightTreeView()->tableView()->expand(page->treeAdapter()->indexOf(root));
    page->treeAdapter()->outlineViewShouldSelectItem(campus);
    ASSERT_TRUE(waitUntil([&] { return campus->fetched; }));
    EXPECT_EQ(campus->children.size(), 2u);
    EXPECT_TRUE(campus->children[0]->finalDot);
    const auto asked = standIn.http().requestsTo(QStringLiteral("/live/teacher/findTeacherList"));
    ASSERT_EQ(asked.size(), 1);
    const QUrlQuery q = asked.first().query();
    EXPECT_EQ(q.queryItemValue("subSchoolId"), QStringLiteral("111"));
    EXPECT_EQ(q.queryItemValue("size"), QStringLiteral("300"));
    EXPECT_EQ(q.queryItemValue("page"), QStringLiteral("0"));
    EXPECT_EQ(q.queryItemValue("orgId"), QStringLiteral("9"));
    EXPECT_EQ(q.queryItemValue("isShowSubDepartment"), QStringLiteral("0"));
    // The tree stayed open around the new rows.
    EXPECT_TRUE(page->rightTreeView()->tableView()->isExpanded(page->treeAdapter()->indexOf(root)));

    page->treeAdapter()->outlineViewShouldSelectItem(campus);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(QStringLiteral("/live/teacher/findTeacherList")), 1);

    // A teacher opens the card with a record made from the node.
    page->treeAdapter()->outlineViewShouldSelectItem(campus->children[1]);
    EXPECT_TRUE(page->inforV()->isVisible());
    EXPECT_EQ(page->inforV()->shownRecord()->id, campus->children[1]->ID);
    EXPECT_FALSE(page->inforV()->isStudent);

    page->refreshCurrentTab();
    ASSERT_TRUE(waitUntil([&] { return page->treeAdapter()->items[0] != root; }));
    EXPECT_TRUE(page->treeAdapter()->items[0]->children[0]->children.empty());
}

TEST_F(StudentsPageTest, TeachersArrivingAfterTheTreeWasReplacedAreDropped)
{
    openPage();
    page->didChooseTab(102);
    const NodePtr campus = page->treeAdapter()->items[0]->children[1];
    standIn.http().script("GET", QStringLiteral("/live/teacher/findTeacherList"), [] {
        StandInReply r
            = StandInReply::success(QJsonArray {QJsonObject {{"id", "1003"}, {"name", "吴佳慧"}}});
        r.delayMs = 300;
        return r;
    }());
    page->treeAdapter()->outlineViewShouldSelectItem(campus);
    // Meanwhile another campus is chosen and the tree is reloaded.
    page->treeAdapter()->outlineViewShouldSelectItem(page->treeAdapter()->items[0]->children[0]);
    page->refreshCurrentTab();
    ASSERT_TRUE(requestsAnswered()); // the slow reply too
    EXPECT_TRUE(campus->children.empty());
    for (const NodePtr &c : page->treeAdapter()->items[0]->children)
        EXPECT_TRUE(c->children.empty() || c->ID == QStringLiteral("111")) << c->ID.toStdString();
}

TEST_F(StudentsPageTest, TeachersGoUnderTheCampusAskedForNotTheOneSelectedNow)
{
    openPage();
    page->didChooseTab(102);
    const NodePtr a = page->treeAdapter()->items[0]->children[1]; // 海淀
    const NodePtr b = page->treeAdapter()->items[0]->children[2]; // 教研部
    StandInReply slow
        = StandInReply::success(QJsonArray {QJsonObject {{"id", "1003"}, {"name", "吴佳慧"}}});
    slow.delayMs = 300;
    standIn.http().script("GET", QStringLiteral("/live/teacher/findTeacherList"), slow);
    page->treeAdapter()->outlineViewShouldSelectItem(a);
    page->treeAdapter()->seletItem = b; // chosen by the time the reply arrives
    ASSERT_TRUE(waitUntil([&] { return a->fetched; }));
    EXPECT_EQ(a->children.size(), 1u);
    EXPECT_TRUE(b->children.empty());
}

// A campus chosen while the service is paused: the tree stays as it was and
// the failure is told; once the service answers, the campus's teachers come
// under it by themselves, once, without another click. The contacts tab and
// the new-group form share the way.
TEST_F(StudentsPageTest, ACampusChosenInAPauseGetsItsTeachersByItself)
{
    const ColleagueTrees trees(openPage());
    ASSERT_TRUE(trees.shown);
    for (const auto &p : trees.pages) {
        SCOPED_TRACE(p.name);
        const NodePtr root = p.tree->items[0];
        const NodePtr campus = root->children[0];
        const size_t campuses = root->children.size();
        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), QStringLiteral("/live/teacher/findTeacherList"), p.view);
        p.tree->outlineViewShouldSelectItem(campus);
        EXPECT_TRUE(waitUntil([&] {
            return tipText() == QStringLiteral("校区教师加载失败，请稍后重试");
        })) << tipText().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }));
        EXPECT_EQ(p.tree->items[0], root);
        EXPECT_EQ(root->children.size(), campuses);
        EXPECT_TRUE(campus->children.empty());

        pause.release();
        EXPECT_TRUE(waitUntil([&] { return campus->fetched; }));
        ASSERT_TRUE(requestsAnswered());
        EXPECT_EQ(campus->children.size(), 2u);
        EXPECT_FALSE(overlayShown());
    }
}

// A campus clicked opens as the tree's own rows do: at once with rows under
// it, else when its teachers come, also when they come only after a pause.
// Whom the teacher chose meanwhile stays chosen and on the card.
TEST_F(StudentsPageTest, ACampusClickedOpensWhenItsTeachersCome)
{
    const ColleagueTrees trees(openPage());
    ASSERT_TRUE(trees.shown);
    for (const auto &p : trees.pages) {
        SCOPED_TRACE(p.name);
        const auto click = [&](const NodePtr &node) {
            const QRect row = p.outline->visualRect(p.tree->indexOf(node));
            ASSERT_TRUE(row.isValid());
            QTest::mouseClick(p.outline->viewport(), Qt::LeftButton, {}, row.center());
        };
        const auto isOpen
            = [&](const NodePtr &node) { return p.outline->isExpanded(p.tree->indexOf(node)); };
        const NodePtr root = p.tree->items[0];
        const NodePtr asked = root->children[0];
        const NodePtr opened = root->children[1];
        // The organisation's own campuses show at the click.
        click(root);
        ASSERT_TRUE(isOpen(root));
        ASSERT_TRUE(requestsAnswered());
        click(opened);
        ASSERT_TRUE(waitUntil([&] { return isOpen(opened); }));
        ASSERT_FALSE(opened->children.empty());
        const NodePtr chosen = opened->children[0];

        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), QStringLiteral("/live/teacher/findTeacherList"), p.view);
        click(asked);
        EXPECT_TRUE(waitUntil([&] {
            return tipText() == QStringLiteral("校区教师加载失败，请稍后重试");
        })) << tipText().toStdString();
        EXPECT_FALSE(isOpen(asked));
        // Meanwhile a teacher of another campus is chosen.
        click(chosen);
        pause.release();
        EXPECT_TRUE(waitUntil([&] { return asked->fetched; }));
        ASSERT_TRUE(requestsAnswered());
        ASSERT_FALSE(asked->children.empty());
        EXPECT_TRUE(isOpen(asked));
        EXPECT_TRUE(isOpen(opened));
        EXPECT_EQ(p.tree->seletItem, chosen);
        EXPECT_EQ(p.tree->nodeAt(p.outline->currentIndex()), chosen);
        if (p.view == page) {
            EXPECT_TRUE(page->inforV()->isVisible());
            EXPECT_EQ(page->inforV()->shownRecord()->id, chosen->ID);
        }
    }
}

// A class chosen while the service is paused never shows as a class without
// members: the failure is told, and its members come by themselves once the
// service answers.
TEST_F(StudentsPageTest, AClassChosenInAPauseGetsItsMembersByItself)
{
    openPage();
    page->didChooseTab(101);
    DJTipHUD::dismiss();
    HeldService pause(standIn.http(), QStringLiteral("/live/classCourse/classCourseMember"), page);
    page->classGroupAdapter()->tableViewShouldSelectRow(0);
    ClassGroupInfoV *panel = page->classInfoV();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(DJLayerView::instance()->parentView(), panel);
    EXPECT_TRUE(waitUntil([&] {
        return tipText() == QStringLiteral("班级成员加载失败，请稍后重试");
    })) << tipText().toStdString();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(panel->members().isEmpty());
    pause.release();
    EXPECT_TRUE(waitUntil([&] { return !panel->members().isEmpty(); }));
    EXPECT_EQ(panel->classMemCountL()->text(),
        QStringLiteral("班级成员") + QString::number(panel->members().size()));
    ASSERT_TRUE(requestsAnswered());
}

TEST_F(StudentsPageTest, ColleagueSearchWaitsForTheLastKeystroke)
{
    openPage();
    page->didChooseTab(102);
    const QString path = QStringLiteral("/live/teacher/findTeacherByName");
    for (const QString &t :
        {QStringLiteral("周"), QStringLiteral("周明"), QStringLiteral("周明远")}) {
        type(t);
        EXPECT_TRUE(page->searchTableView()->isVisible());
    }
    EXPECT_EQ(requestsTo(path), 0);
    ASSERT_TRUE(waitUntil([&] { return !page->searchingAdapter()->items.empty(); }));
    ASSERT_EQ(requestsTo(path), 1);
    EXPECT_EQ(standIn.http().requestsTo(path).first().query().queryItemValue("name"),
        QStringLiteral("周明远"));
    EXPECT_TRUE(page->searchingAdapter()->items[0]->finalDot);
    page->searchingAdapter()->outlineViewShouldSelectItem(page->searchingAdapter()->items[0]);
    EXPECT_EQ(page->inforV()->shownRecord()->name, QStringLiteral("周明远"));

    // Another view hides the results; back on 同事 they show again, not
    // asked for again.
    for (const int other : {101, 100}) {
        page->didChooseTab(other);
        EXPECT_FALSE(page->searchTableView()->isVisible());
        page->didChooseTab(102);
        EXPECT_TRUE(page->searchTableView()->isVisible());
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(path), 1);
    type(QString());
    EXPECT_FALSE(page->searchTableView()->isVisible());
    EXPECT_TRUE(page->rightTreeView()->isVisible());
}

// A colleague searched for while the service is paused: the failure is told
// and the name is asked for again, so the results come once the service
// answers, without typing again. (The new-group form shares the search.)
TEST_F(StudentsPageTest, AColleagueSearchInAPauseFindsByItself)
{
    openPage();
    page->didChooseTab(102);
    DJTipHUD::dismiss();
    HeldService pause(standIn.http(), QStringLiteral("/live/teacher/findTeacherByName"), page);
    type(QStringLiteral("周明远"));
    EXPECT_TRUE(waitUntil([&] { return tipText() == QStringLiteral("教师搜索失败，请稍后重试"); }))
        << tipText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }));
    EXPECT_TRUE(page->searchingAdapter()->items.empty());
    pause.release();
    EXPECT_TRUE(waitUntil([&] { return !page->searchingAdapter()->items.empty(); }));
    EXPECT_EQ(page->searchingAdapter()->items[0]->name, QStringLiteral("周明远"));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_FALSE(overlayShown());
}

// The 重试 a list's box shows with its failure, when it does.
static QAbstractButton *retryIn(QWidget *box)
{
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->text() == QStringLiteral("重试") && b->isVisibleTo(box))
            return b;
    return nullptr;
}

// A class or colleague search that fails while an earlier one's rows show:
// the failure takes their place with 重试, no row of the earlier text stays
// under the new one, and 重试 (or the service coming back) brings the rows
// of the text typed.
TEST_F(StudentsPageTest, AFailedSearchSaysSoInPlaceAndShowsNoRowsOfAnotherText)
{
    openPage();
    const struct
    {
        int tab;
        QString path, earlier, typed, told, found;
        ContactListBox *box;
        std::function<QStringList()> rows;
    } searches[] = {
        {101, "/live/classCourse/page", "四年级", "三年级", "班级搜索失败", "三年级数学提高班",
            page->classGroupTableV(),
            [&] {
                QStringList out;
                for (const auto &g : page->classGroupAdapter()->items)
                    out << g->name.value_or(QString());
                return out;
            }},
        {102, "/live/teacher/findTeacherByName", "周明远", "吴佳慧", "教师搜索失败", "吴佳慧",
            page->searchTableView(),
            [&] {
                QStringList out;
                for (const auto &n : page->searchingAdapter()->items)
                    out << n->name;
                return out;
            }},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.path.toStdString());
        page->didChooseTab(s.tab);
        type(s.earlier);
        ASSERT_TRUE(waitUntil([&] { return s.rows().size() == 1; }))
            << s.rows().join(',').toStdString();
        {
            HeldService pause(standIn.http(), s.path, page);
            type(s.typed);
            ASSERT_TRUE(waitUntil([&] { return s.box->failure() == s.told; }));
            EXPECT_EQ(s.rows(), QStringList());
            EXPECT_FALSE(overlayShown());
            ASSERT_NE(retryIn(s.box), nullptr);
            // Still out when the teacher asks again: told once more.
            QTest::mouseClick(retryIn(s.box), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return s.box->failure() == s.told; }));
            EXPECT_EQ(s.rows(), QStringList());
        }
        ASSERT_TRUE(requestsAnswered());
        // Back: 重试 brings what answers the text typed.
        if (retryIn(s.box))
            QTest::mouseClick(retryIn(s.box), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s.rows() == QStringList {s.found}; }))
            << s.rows().join(',').toStdString();
        EXPECT_EQ(s.box->failure(), std::nullopt);
        EXPECT_EQ(retryIn(s.box), nullptr);
        ASSERT_TRUE(requestsAnswered());
        EXPECT_FALSE(overlayShown());
        type(QString());
    }
    // An emptied class search shows the whole list again, without a failure.
    page->didChooseTab(101);
    EXPECT_EQ(page->classGroupAdapter()->items.size(), 3);
    EXPECT_EQ(page->classGroupTableV()->failure(), std::nullopt);
}

// A class or colleague search belongs to its view. Left before it starts or
// while it is out, it ends there: no "搜索中" stays up over the view she went
// to, no failure is told there, nothing is asked again, and the colleagues
// found go with it. Back in its view, it is asked again and lands.
TEST_F(StudentsPageTest, ASearchLeftForAnotherViewEndsThereAndIsAskedAgainOnItsReturn)
{
    openPage();
    AddGroupChatVC form;
    ASSERT_TRUE(showColleagues(form));
    const auto classNames = [&] {
        QStringList out;
        for (const auto &g : page->classGroupAdapter()->items)
            out << g->name.value_or(QString());
        return out;
    };
    const auto colleagueNames = [](TeacherOrgAdapter *found) {
        QStringList out;
        for (const auto &n : found->items)
            out << n->name;
        return out;
    };
    const QString colleagues = QStringLiteral("/live/teacher/findTeacherByName");
    const struct
    {
        const char *name;
        std::function<void(bool)> into; // the search's view, or another
        std::function<void(const QString &)> type;
        QString path, typed, found;
        QWidget *results; // hidden away from its view, when it has its own
        std::function<QStringList()> rows;
        QLineEdit *field;
    } searches[] = {
        {"contacts, 班级 → 学生", [&](bool in) { page->didChooseTab(in ? 101 : 100); },
            [&](const QString &t) { type(t); }, "/live/classCourse/page", "三年级",
            "三年级数学提高班", nullptr, classNames, page->searchBar()},
        {"contacts, 同事 → 班级", [&](bool in) { page->didChooseTab(in ? 102 : 101); },
            [&](const QString &t) { type(t); }, colleagues, "吴佳慧", "吴佳慧",
            page->searchTableView(), [&] { return colleagueNames(page->searchingAdapter()); },
            page->searchBar()},
        {"new group, 教师 → 学生", [&](bool in) { form.didChooseTab(in ? 101 : 100); },
            [&](const QString &t) {
                form.searchBar()->setText(t);
                Q_EMIT form.searchBar()->textEdited(t);
            },
            colleagues, "吴佳慧", "吴佳慧", form.searchTableView(),
            [&] { return colleagueNames(form.searchingAdapter()); }, form.searchBar()},
    };
    const auto retrying = [&] {
        QList<ReadRetry *> retries = page->findChildren<ReadRetry *>();
        retries += form.findChildren<ReadRetry *>();
        return std::any_of(
            retries.cbegin(), retries.cend(), [](ReadRetry *r) { return r->failing(); });
    };
    // Searches waiting for the typing to stop, on either page.
    const auto searchesWaiting = [&] {
        int waiting = 0;
        for (QObject *pageObject : {static_cast<QObject *>(page), static_cast<QObject *>(&form)}) {
            QList<QObject *> owners = pageObject->findChildren<QObject *>();
            owners.append(pageObject);
            for (QObject *o : owners)
                waiting += DelayedCall::pendingCount(o, QStringLiteral("searchingClassGroupNow"))
                    + DelayedCall::pendingCount(o, QStringLiteral("searchingTeachers"));
        }
        return waiting;
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.name);
        // Left before it starts.
        s.into(true);
        const int asked = requestsTo(s.path);
        s.type(s.typed);
        s.into(false);
        // The view she went to shows its own search, none.
        EXPECT_EQ(s.field->text(), QString());
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(searchesWaiting(), 0);
        // Left while it is out, and it fails there.
        {
            HeldService pause(standIn.http(), s.path, nullptr);
            DJTipHUD::dismiss();
            s.into(true);
            ASSERT_TRUE(waitUntil([&] { return requestsTo(s.path) > asked; }));
            ASSERT_TRUE(overlayShown());
            s.into(false);
            EXPECT_FALSE(overlayShown());
            if (s.results)
                EXPECT_FALSE(s.results->isVisible());
            ASSERT_TRUE(requestsAnswered());
            EXPECT_EQ(tipText(), QString());
            EXPECT_FALSE(retrying());
        }
        ASSERT_TRUE(requestsAnswered());
        // Back in its view: asked again, its rows come.
        s.into(true);
        ASSERT_TRUE(waitUntil([&] { return s.rows() == QStringList {s.found}; }))
            << s.rows().join(',').toStdString();
        if (s.results)
            EXPECT_TRUE(s.results->isVisible());
        ASSERT_TRUE(requestsAnswered());
        EXPECT_FALSE(overlayShown());
        s.type(QString());
    }
}

// 刷新 on the class view brings the whole list and it stays, whichever of
// the reads out with it answers last: a failed search asked again by itself
// gives way to it, and so does a quiet re-ask of a failed list sent before
// it and answered after it.
TEST_F(StudentsPageTest, RefreshBringsTheWholeClassListWhicheverQuietReadAnswersLast)
{
    openPage();
    page->didChooseTab(101);
    const QString path = QStringLiteral("/live/classCourse/page");
    const StandInReply refused
        = StandInReply::json(QJsonObject {{"code", 500}, {"msg", "服务繁忙"}});
    // What a read asked before 刷新 found: a class since gone.
    StandInReply older = StandInReply::json(
        QByteArray(R"({"success":true,"code":200,"data":[{"id":"3999","name":"旧班级"}]})"));
    older.delayMs = scaledMs(1500);
    // Long enough to hold the service before a failure's first re-ask.
    ReadRetry::retryMs = scaledMs(500);
    const auto classNames = [&] {
        QStringList out;
        for (const auto &g : page->classGroupAdapter()->items)
            out << g->name.value_or(QString());
        return out;
    };
    const auto retrying = [&] {
        const QList<ReadRetry *> retries = page->findChildren<ReadRetry *>();
        return std::any_of(
            retries.cbegin(), retries.cend(), [](ReadRetry *r) { return r->failing(); });
    };
    const struct
    {
        const char *name;
        std::function<void()> failFirst;
    } cases[] = {
        {"a failed search asked again",
            [&] {
                standIn.http().script("GET", path, refused);
                type(QStringLiteral("三年级"));
                ASSERT_TRUE(waitUntil([&] {
                    return page->classGroupTableV()->failure() == QStringLiteral("班级搜索失败");
                }));
                // Its re-ask answered last, when it goes before 刷新's answer.
                standIn.http().hold({}, path);
            }},
        {"a failed list asked again",
            [&] {
                standIn.http().script("GET", path, refused);
                standIn.http().script("GET", path, older);
                const int sent = requestsTo(path);
                page->refreshCurrentTab();
                ASSERT_TRUE(waitUntil([&] { return requestsTo(path) == sent + 2; }));
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.failFirst();
        const int sent = requestsTo(path);
        page->refreshCurrentTab();
        ASSERT_TRUE(waitUntil([&] { return !retrying() || requestsTo(path) > sent + 1; }));
        standIn.http().release();
        ASSERT_TRUE(requestsAnswered());
        EXPECT_EQ(classNames(),
            (QStringList {"三年级数学提高班", "四年级语文阅读班", "五六年级英语冲刺班"}));
        EXPECT_EQ(page->classGroupArr.size(), 3);
        EXPECT_EQ(page->classGroupTableV()->failure(), std::nullopt);
        EXPECT_FALSE(retrying());
        EXPECT_FALSE(overlayShown());
        DJTipHUD::dismiss();
    }
    ReadRetry::retryMs = 3000;
}

TEST_F(StudentsPageTest, ClassSearchSendsOneRequestAndClearingRestoresTheFullList)
{
    openPage();
    page->didChooseTab(101);
    const QString path = QStringLiteral("/live/classCourse/page");
    standIn.http().clearRequests();
    for (const QString &t : {QStringLiteral("四"), QStringLiteral("四年"), QStringLiteral("四年级"),
             QStringLiteral("四年级语"), QStringLiteral("四年级语文")}) {
        type(t);
        EXPECT_TRUE(overlayShown());
    }
    ASSERT_TRUE(waitUntil([&] { return page->classGroupAdapter()->items.size() == 1; }));
    const auto sent = standIn.http().requestsTo(path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().query().queryItemValue("classCourseName"), QStringLiteral("四年级语文"));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(page->classGroupArr.size(), 3);
    type(QString());
    EXPECT_EQ(page->classGroupAdapter()->items.size(), 3);
    // No search waits, and none went out.
    EXPECT_EQ(DelayedCall::pendingCount(page, QStringLiteral("searchingClassGroupNow")), 0);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(standIn.http().requestsTo(path).size(), 1);
}

TEST_F(StudentsPageTest, ClearingASearchBeforeItsAnswerTakesItsNoticeAlong)
{
    openPage();
    // The class search: cleared while it waits for the keystrokes to stop,
    // then while its request is out.
    page->didChooseTab(101);
    const QString classes = QStringLiteral("/live/classCourse/page");
    type(QStringLiteral("四"));
    ASSERT_TRUE(overlayShown());
    type(QString());
    EXPECT_FALSE(overlayShown());
    // Answered late enough that only a search still out can see the notice.
    StandInReply late = StandInReply::success(QJsonArray());
    late.delayMs = 3000;
    standIn.http().script("GET", classes, late);
    const int sent = requestsTo(classes);
    type(QStringLiteral("四"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(classes) == sent + 1; }));
    ASSERT_TRUE(overlayShown());
    type(QString());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(page->classGroupAdapter()->items.size(), 3);

    // The colleague search, cleared while its request is out.
    page->didChooseTab(102);
    const QString colleagues = QStringLiteral("/live/teacher/findTeacherByName");
    standIn.http().script("GET", colleagues, late);
    type(QStringLiteral("周"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(colleagues) == 1; }));
    ASSERT_TRUE(overlayShown());
    type(QString());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(page->rightTreeView()->isVisible());

    // Another page's notice is not this page's to take down.
    QWidget other;
    other.resize(300, 300);
    other.show();
    type(QStringLiteral("周"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(colleagues) == 2; }));
    DJLayerView::showStatus(QStringLiteral("别处"), &other);
    type(QString());
    EXPECT_TRUE(overlayShown());
    // Nor do the dropped answers, when they come.
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(overlayShown());
}

TEST_F(StudentsPageTest, ClassLoadFailureShowsTheServiceText)
{
    openPage();
    page->didChooseTab(101);
    standIn.http().script("GET", QStringLiteral("/live/classCourse/page"),
        StandInReply::json(QJsonObject {{"code", 500}, {"msg", "服务繁忙"}}));
    page->refreshCurrentTab();
    ASSERT_TRUE(waitUntil([this] { return tipText() == QStringLiteral("服务繁忙"); }));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(page->classGroupArr.size(), 3);
}

TEST_F(StudentsPageTest, TypeButtonOpensItsEntriesAndAChoiceFiltersTheList)
{
    openPage();
    SelectItemBtn *type = page->typeBtn();
    const QList<ChooseItemBtn *> entries = type->itemButtons();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[3]->text(), QStringLiteral("退费"));
    EXPECT_EQ(type->text(), QStringLiteral("全部"));
    EXPECT_FALSE(type->selectTable()->isVisible());
    QTest::mouseClick(type, Qt::LeftButton);
    EXPECT_TRUE(type->open);
    EXPECT_TRUE(type->selectTable()->isVisible());
    QTest::mouseClick(entries[2], Qt::LeftButton); // "结课"
    EXPECT_EQ(page->studentType, TopStudentType::finished);
    EXPECT_FALSE(type->selectTable()->isVisible());
    EXPECT_EQ(names(page->adapter()->items), QStringList {QStringLiteral("陈浩然")});
    EXPECT_EQ(page->inforV()->item->name, QStringLiteral("陈浩然"));
}

TEST_F(StudentsPageTest, RefreshListsEveryStudentUntilTheNextKeystroke)
{
    openPage();
    page->didSelectItem(QString(), SelectLocation::left, QStringLiteral("104"));
    type(QStringLiteral("赵"));
    ASSERT_EQ(page->adapter()->items.size(), 1);
    page->refreshAction();
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitUntil([this] { return page->adapter()->items.size() == 9; }));
    EXPECT_FALSE(overlayShown());
    type(QStringLiteral("赵俊"));
    EXPECT_EQ(page->adapter()->items.size(), 1);
}

TEST_F(StudentsPageTest, ReturnEndsEditingInTheSearchField)
{
    openPage();
    page->activateWindow();
    page->searchBar()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return page->searchBar()->hasFocus(); }));
    QTest::keyClicks(page->searchBar(), QStringLiteral("ab"));
    QTest::keyClick(page->searchBar(), Qt::Key_Return);
    EXPECT_FALSE(page->searchBar()->hasFocus());
    EXPECT_EQ(page->searchBar()->text(), QStringLiteral("ab"));
    EXPECT_TRUE(page->adapter()->items.isEmpty()); // typing filtered
}

TEST_F(StudentsPageTest, StudentPicturesArriveInTheRowsShowingTheirStudent)
{
    standIn.http().script(
        "GET", QStringLiteral("/avatars/2002.png"), pngReply(QSize(8, 8), Qt::red, 200));
    const QString address = standIn.service().httpBase() + QStringLiteral("avatars/2002.png");
    QJsonArray students;
    for (const QString &id : {QStringLiteral("2001"), QStringLiteral("2002")})
        students.append(QJsonObject {{"id", id}, {"name", id}, {"status", 2},
            {"headImageUrl", id == QLatin1String("2002") ? address : QString()}});
    standIn.http().script("GET", QStringLiteral("/live/teacher/findStudentListByTeacherId"),
        StandInReply::success(students));
    openPage();
    StudentListTableAdapter *adapter = page->adapter();
    const auto icon = [adapter](int row) {
        return adapter->index(row).data(ContactRows::iconNameRole).toString();
    };
    EXPECT_EQ(icon(1), QStringLiteral("offlineIcon")); // until the picture arrives
    ASSERT_TRUE(waitUntil([&] { return icon(1) == QLatin1String("picture"); }));
    EXPECT_EQ(icon(0), QStringLiteral("offlineIcon"));
    EXPECT_FALSE(adapter->index(1).data(Qt::DecorationRole).value<QPixmap>().isNull());
    page->tableView()->tableView()->viewport()->grab(); // paints
}

} // namespace

// One search box serves the three views, each with its own text: a name
// typed on one view neither shows nor searches on another, and each view
// finds its list and its text as it left them.
TEST_F(StudentsPageTest, EachViewKeepsItsOwnSearchText)
{
    openPage();
    const int students = int(page->adapter()->items.size());
    ASSERT_EQ(students, 9);
    const QString colleagues = QStringLiteral("/live/teacher/findTeacherByName");
    const QString classes = QStringLiteral("/live/classCourse/page");
    const int classSearches = requestsTo(classes);

    type(QStringLiteral("李"));
    const int matching = int(page->adapter()->items.size());
    ASSERT_LT(matching, students);
    // Not carried to the colleagues nor the classes.
    page->didChooseTab(102);
    EXPECT_EQ(page->searchBar()->text(), QString());
    EXPECT_FALSE(page->searchTableView()->isVisible());
    page->didChooseTab(101);
    EXPECT_EQ(page->searchBar()->text(), QString());
    EXPECT_EQ(page->classGroupAdapter()->items.size(), page->classGroupArr.size());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(colleagues), 0);
    EXPECT_EQ(requestsTo(classes), classSearches);

    // A colleague searched for leaves the students as they were.
    page->didChooseTab(102);
    type(QStringLiteral("周明远"));
    ASSERT_TRUE(waitUntil([&] { return !page->searchingAdapter()->items.empty(); }));
    page->didChooseTab(100);
    EXPECT_EQ(page->searchBar()->text(), QStringLiteral("李"));
    EXPECT_EQ(int(page->adapter()->items.size()), matching);
    // And it is there again on 同事, its results with it.
    page->didChooseTab(102);
    EXPECT_EQ(page->searchBar()->text(), QStringLiteral("周明远"));
    EXPECT_TRUE(page->searchTableView()->isVisible());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(colleagues), 1);
    EXPECT_EQ(requestsTo(classes), classSearches);
    EXPECT_FALSE(overlayShown());
}

namespace {

// The progress box's text, empty when none shows.
QString boxText()
{
    DJLayerView *box = DJLayerView::instance();
    return box->isShowing() ? box->label()->text() : QString();
}

} // namespace

// A student list asked again by itself after a failed 刷新 answers while the
// teacher has chosen another student and opened her class history, or moved
// to the class view with a class open: the list fills, and the student, the
// view, the page and another page's progress box stay as she left them.
TEST_F(StudentsPageTest, AListAskedAgainByItselfKeepsWhatTheTeacherChoseMeanwhile)
{
    openPage();
    const QString path = QStringLiteral("/live/teacher/findStudentListByTeacherId");
    QWidget elsewhere(page);
    elsewhere.resize(200, 200);
    elsewhere.show();
    for (const bool classView : {false, true}) {
        SCOPED_TRACE(classView ? "class view" : "student view");
        page->didChooseTab(100);
        page->adapter()->tableViewShouldSelectRow(0);
        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), path, page);
        page->refreshCurrentTab();
        ASSERT_TRUE(waitUntil([&] { return tipText() == "学生列表加载失败，请点击刷新重试"; }))
            << tipText().toStdString();
        // Meanwhile: 李思琪 and her lessons, or a class; another page's box.
        page->adapter()->tableViewShouldSelectRow(1);
        const StudentModelPtr li = page->adapter()->seletItem;
        ASSERT_EQ(li->name, QStringLiteral("李思琪"));
        page->inforV()->clickAction(103);
        ASSERT_TRUE(page->historyVc() && page->historyVc()->isVisible());
        if (classView) {
            page->didChooseTab(101);
            page->classGroupAdapter()->tableViewShouldSelectRow(0);
            ASSERT_TRUE(page->classInfoV()->isVisible());
        }
        ASSERT_TRUE(waitUntil([&] { return !page->historyVc()->pageRequestUnderWay(); }));
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
        DJLayerView::showStatus(QStringLiteral("正在创建群聊..."), &elsewhere);

        // Back: the list the service has now comes without 刷新.
        const QByteArray later = classView
            ? R"({"success":true,"data":[{"id":"2001","name":"张小明"},{"id":"2002","name":"李思琪"},{"id":"2003","name":"王子涵"}]})"
            : R"({"success":true,"data":[{"id":"2001","name":"张小明"},{"id":"2002","name":"李思琪"}]})";
        standIn.http().script("GET", path, StandInReply::json(later), -1);
        pause.release();
        ASSERT_TRUE(
            waitUntil([&] { return page->adapter()->items.size() == (classView ? 3 : 2); }));
        ASSERT_TRUE(requestsAnswered());
        standIn.http().clearScripts();
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(boxText(), QStringLiteral("正在创建群聊..."));
        ASSERT_TRUE(page->adapter()->seletItem);
        EXPECT_EQ(page->adapter()->seletItem->id, li->id);
        if (classView) {
            EXPECT_TRUE(page->classInfoV()->isVisible());
            EXPECT_FALSE(page->inforV()->isVisible());
            page->didChooseTab(100);
        } else {
            EXPECT_TRUE(page->historyVc()->isVisible());
        }
        EXPECT_TRUE(page->inforV()->isVisible());
        ASSERT_TRUE(page->inforV()->item);
        EXPECT_EQ(page->inforV()->item->name, QStringLiteral("李思琪"));
        DJLayerView::dismiss();
    }
}

// The class list and the organisation tree asked again by themselves after a
// failed 刷新: the class chosen meanwhile stays chosen with its panel, and a
// tree already shown stays as it is, its open campus and the card of the
// teacher chosen in it included.
TEST_F(StudentsPageTest, ClassesAndTheTreeAskedAgainByThemselvesKeepWhatShows)
{
    openPage();
    // Classes.
    page->didChooseTab(101);
    ASSERT_GE(page->classGroupAdapter()->items.size(), 2);
    page->classGroupAdapter()->tableViewShouldSelectRow(0);
    {
        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), QStringLiteral("/live/classCourse/page"), page);
        page->refreshCurrentTab();
        ASSERT_TRUE(waitUntil([&] { return !tipText().isEmpty(); }));
        page->classGroupAdapter()->tableViewShouldSelectRow(1);
        const ClassGroupModelPtr chosen = page->classGroupAdapter()->seletItem;
        ASSERT_TRUE(chosen && chosen->id);
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
        const qsizetype asked = standIn.http().requestsTo("/live/classCourse/page").size();
        // Asked again by itself: the retry held meanwhile is answered now,
        // or the next one goes.
        const int answered = pause.release();
        ASSERT_TRUE(waitUntil([&] {
            return answered > 0
                || standIn.http().requestsTo("/live/classCourse/page").size() > asked;
        }));
        ASSERT_TRUE(requestsAnswered());
        ASSERT_TRUE(page->classGroupAdapter()->seletItem);
        EXPECT_EQ(page->classGroupAdapter()->seletItem->id, chosen->id);
        EXPECT_TRUE(page->classInfoV()->isVisible());
        ASSERT_TRUE(page->classInfoV()->groupModel);
        EXPECT_EQ(page->classInfoV()->groupModel->id, chosen->id);
    }
    // The tree.
    page->didChooseTab(102);
    const NodePtr root = page->treeAdapter()->items[0];
    const NodePtr campus = root->children[0];
    ContactTreeView *tree = page->rightTreeView()->tableView();
    tree->expand(page->treeAdapter()->indexOf(root));
    page->treeAdapter()->outlineViewShouldSelectItem(campus);
    ASSERT_TRUE(waitUntil([&] { return campus->fetched; }));
    tree->expand(page->treeAdapter()->indexOf(campus));
    {
        DJTipHUD::dismiss();
        HeldService pause(standIn.http(), QStringLiteral("/live/teacher/findOrgzStruct"), page);
        page->refreshCurrentTab();
        ASSERT_TRUE(waitUntil([&] { return !tipText().isEmpty(); }));
        page->treeAdapter()->outlineViewShouldSelectItem(campus->children[1]);
        ASSERT_TRUE(page->inforV()->isVisible());
        const qsizetype asked = standIn.http().requestsTo("/live/teacher/findOrgzStruct").size();
        const int answered = pause.release();
        ASSERT_TRUE(waitUntil([&] {
            return answered > 0
                || standIn.http().requestsTo("/live/teacher/findOrgzStruct").size() > asked;
        }));
        ASSERT_TRUE(requestsAnswered());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(page->treeAdapter()->items[0], root);
        EXPECT_EQ(campus->children.size(), 2u);
        EXPECT_TRUE(tree->isExpanded(page->treeAdapter()->indexOf(campus)));
        EXPECT_TRUE(page->inforV()->isVisible());
        EXPECT_EQ(page->inforV()->shownRecord()->id, campus->children[1]->ID);
    }
}

namespace {

// The line a list shows in its rows' place, or "" when none shows.
QString shownInPlace(QWidget *list)
{
    for (QLabel *label : list->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            return label->text();
    return {};
}

} // namespace

// Each list's first read fails in a pause, on the contacts page and in the
// new-group form: the failure stays in the list's place after its notice
// went (an empty area would pass for no students, classes or colleagues),
// with a 重试 that asks at once, and goes once the list comes by itself.
TEST_F(StudentsPageTest, AListThatNeverCameSaysSoInItsPlaceUntilItComes)
{
    std::unique_ptr<AddGroupChatVC> form;
    const auto openPageAt = [&](int tag) {
        page = new StudentsVC;
        page->resize(1022, 670);
        page->show();
        page->didChooseTab(tag);
    };
    const auto openFormAt = [&](int tag) {
        form = std::make_unique<AddGroupChatVC>();
        form->resize(952, 670);
        form->prepare(false, {});
        form->show();
        form->didChooseTab(tag);
    };
    const struct
    {
        const char *name;
        std::function<void()> open;
        QString path;
        QString told;
        std::function<QWidget *()> list;
        std::function<bool()> filled;
    } lists[] = {
        {"contacts 学生", [&] { openPageAt(100); }, "/live/teacher/findStudentListByTeacherId",
            "学生列表加载失败，请点击刷新重试", [&] { return page->tableView(); },
            [&] { return !page->adapter()->items.isEmpty(); }},
        {"contacts 班级", [&] { openPageAt(101); }, "/live/classCourse/page",
            "班级列表加载失败，请点击刷新重试", [&] { return page->classGroupTableV(); },
            [&] { return !page->classGroupAdapter()->items.isEmpty(); }},
        {"contacts 同事", [&] { openPageAt(102); }, "/live/teacher/findOrgzStruct",
            "教师列表加载失败，请点击刷新重试", [&] { return page->rightTreeView(); },
            [&] { return !page->treeAdapter()->items.empty(); }},
        {"new group 学生", [&] { openFormAt(100); }, "/live/teacher/findStudentListByTeacherId",
            "学生列表加载失败", [&] { return form->tableView(); },
            [&] { return !form->adapter()->items.isEmpty(); }},
        {"new group 教师", [&] { openFormAt(101); }, "/live/teacher/findOrgzStruct",
            "教师列表加载失败", [&] { return form->rightTreeView(); },
            [&] { return !form->treeAdapter()->items.empty(); }},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.name);
        std::optional<HeldService> pause(std::in_place, standIn.http(), l.path, nullptr);
        l.open();
        ASSERT_TRUE(waitUntil([&] { return shownInPlace(l.list()) == l.told; }))
            << shownInPlace(l.list()).toStdString();
        // Still there once the notice went.
        ASSERT_TRUE(waitUntil([&] { return tipText().isEmpty(); }));
        EXPECT_EQ(shownInPlace(l.list()), l.told);
        // 重试 asks at once; still paused, the failure comes back in place.
        QAbstractButton *retry = retryIn(l.list());
        ASSERT_NE(retry, nullptr);
        const int asked = requestsTo(l.path);
        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return requestsTo(l.path) > asked; }));
        ASSERT_TRUE(waitUntil([&] { return shownInPlace(l.list()) == l.told; }));
        pause.reset();
        // Comes by the page's own quiet re-ask, whose next turn a loaded
        // machine can put far back.
        ASSERT_TRUE(waitUntil([&] { return l.filled(); }, 3 * kWaitMs));
        EXPECT_EQ(shownInPlace(l.list()), QString());
        ASSERT_TRUE(requestsAnswered());
        delete page;
        form.reset();
        DJLayerView::dismiss();
        DJTipHUD::dismiss();
    }
}
