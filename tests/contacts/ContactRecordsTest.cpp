/*
 * Checks how students, classes, class members and tree nodes are read from JSON, and what becomes
 * of values of the wrong kind. Student records turn numbers and booleans into texts, while class
 * and member records accept a text only from a JSON text; status and type numbers may also come as
 * numeric texts. The other tests cover what a copy keeps, which states each filter lists, how
 * nested nodes are built and cut, and that holders of a shared pointer see the same flags.
 */
#include "contacts/model/ClassGroupModel.h"
#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Malformed JSON raises no error here: fromJson() then gives a null document and object() an empty
// object. A typing slip in a literal would thus look like a record without keys.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// id and status are optional so that "never set" stays distinct from an empty text or 0. A record
// read from JSON is expected to hold both.
struct StudentCase
{
    const char *json;
    std::optional<QString> id;
    QString name;
    std::optional<qint64> status;
    QString cardText;
};

TEST(StudentModelTest, ReadsTextsAndStatusByKind)
{
    // Numbers and booleans become texts (123 gives "123", 1.5 gives "1.5"), while null, objects
    // and arrays give an empty text. For the status, "1" and true give 1, and "x" gives 0. An
    // unknown state such as 7 is kept as it is but has an empty card text.
    const StudentCase cases[] = {
        {R"({"id":"s1","name":"An","status":2})", QStringLiteral("s1"), QStringLiteral("An"), 2,
            QStringLiteral("在读")},
        {R"({"id":123,"name":true,"status":"1"})", QStringLiteral("123"), QStringLiteral("true"), 1,
            QStringLiteral("结课")},
        {R"({"id":null,"status":0})", QString(), QString(), 0, QStringLiteral("退费")},
        {R"({"id":{},"name":[1],"status":"x"})", QString(), QString(), 0, QStringLiteral("退费")},
        {R"({"id":1.5,"status":true})", QStringLiteral("1.5"), QString(), 1,
            QStringLiteral("结课")},
        // No state sent (or a null one): refunded.
        {R"({"id":"s2"})", QStringLiteral("s2"), QString(), 0, QStringLiteral("退费")},
        {R"({"id":"s3","status":null})", QStringLiteral("s3"), QString(), 0,
            QStringLiteral("退费")},
        {R"({"id":"s4","status":7})", QStringLiteral("s4"), QString(), 7, QString()},
    };
    for (const StudentCase &c : cases) {
        SCOPED_TRACE(c.json);
        const StudentModel s(parse(c.json));
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(StudyState::cardText(s.status), c.cardText);
        // Every keyed text holds a text once read.
        EXPECT_TRUE(s.gender && s.grade && s.headImageUrl && s.mobile && s.orgName && s.entryDate
            && s.studentId && s.teacherId && s.statusStrs);
    }
}

TEST(StudentModelTest, BlankRecordHasNoState)
{
    // The default constructor reads no JSON, so the status stays unset instead of becoming 0. That
    // keeps a blank record out of the refunded list; just the filter for all students takes it.
    const StudentModel blank;
    EXPECT_FALSE(blank.status);
    EXPECT_FALSE(blank.id);
    EXPECT_TRUE(blank.name.isEmpty());
    for (TopStudentType t :
        {TopStudentType::reading, TopStudentType::finished, TopStudentType::withDraw})
        EXPECT_FALSE(listedUnder(t, blank.status));
    EXPECT_TRUE(listedUnder(TopStudentType::allStudents, blank.status));
}

TEST(StudentModelTest, CopyRereadsJsonAndDropsFlags)
{
    auto s
        = std::make_shared<StudentModel>(parse(R"({"id":"7","name":"Li","gradeName":"三年级"})"));
    s->rightChecked = true;
    s->hasRightBtn = true;
    s->carryCreateTempClass = true;
    s->node = std::make_shared<Node>();
    // The copy is built anew from the stored JSON. What was set on the object afterwards, such as
    // the flags and the node, is therefore not carried over.
    const StudentModelPtr c = s->copy();
    EXPECT_NE(c, s);
    EXPECT_EQ(c->id, s->id);
    EXPECT_EQ(c->grade, QStringLiteral("三年级"));
    EXPECT_FALSE(c->rightChecked || c->hasRightBtn || c->carryCreateTempClass);
    EXPECT_FALSE(c->node);

    // A record made by hand from a tree node loses its hand-set fields.
    auto byHand = std::make_shared<StudentModel>();
    byHand->id = QStringLiteral("1002");
    byHand->name = QStringLiteral("周明远");
    const StudentModelPtr c2 = byHand->copy();
    // With no JSON behind it, the copy reads an empty object: the id becomes an empty text, no
    // longer unset, and the status becomes 0.
    EXPECT_EQ(c2->id, QString());
    EXPECT_TRUE(c2->name.isEmpty());
    EXPECT_EQ(c2->status, 0);
}

TEST(StudentModelTest, FilterEntriesAndRawValues)
{
    const QList<TopStudentTypeEntry> entries = topStudentTypeEntries();
    ASSERT_EQ(entries.size(), 4);
    const QStringList titles {QStringLiteral("全部"), QStringLiteral("在册"),
        QStringLiteral("结课"), QStringLiteral("退费")};
    // Titles, ids and raw values run in step: entry 0 has id "101" and raw value 101, entry 3 has
    // "104" and 104. Reordering the entries breaks this.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].title, titles[i]);
        EXPECT_EQ(entries[i].id, QString::number(101 + i));
        EXPECT_EQ(topStudentTypeFromRaw(101 + i), entries[i].type);
    }
    // 100 and 105 lie just outside the range 101 to 104 and must give no type.
    EXPECT_FALSE(topStudentTypeFromRaw(100));
    EXPECT_FALSE(topStudentTypeFromRaw(105));
    EXPECT_TRUE(listedUnder(TopStudentType::reading, 2));
    EXPECT_TRUE(listedUnder(TopStudentType::finished, 1));
    EXPECT_TRUE(listedUnder(TopStudentType::withDraw, 0));
    EXPECT_FALSE(listedUnder(TopStudentType::withDraw, 3));
}

TEST(ClassGroupModelTest, TextsOnlyFromJsonTextsIntegersFromNumbersOrNumericTexts)
{
    const ClassGroupModel only(parse(R"({"name":"Math","openTimestamp":1725148800})"));
    EXPECT_EQ(only.name, QStringLiteral("Math"));
    EXPECT_EQ(only.openTimestamp, 1725148800);
    // Missing integers read as 0, while missing texts stay unset, so a caller can tell "no text
    // sent" from an empty one but cannot do so for numbers.
    EXPECT_EQ(only.status, 0);
    EXPECT_EQ(only.deleteFlag, 0);
    EXPECT_EQ(only.maxStudent, 0);
    EXPECT_EQ(only.type, 0);
    EXPECT_FALSE(only.id);
    EXPECT_FALSE(only.gradeName || only.courseName || only.orgName || only.beginDate);
    EXPECT_FALSE(only.carryTempMsg);
    EXPECT_FALSE(only.groupId || only.groupName || only.members);

    // The integer keys accept numeric texts, so "5" gives 5, while "x" falls back to 0. The text
    // keys are stricter than those of a student: the number 3001 leaves the id unset.
    const ClassGroupModel mixed(parse(
        R"({"id":3001,"name":null,"status":"5","maxStudent":"x","type":true,"beginDate":"9/1"})"));
    EXPECT_FALSE(mixed.id); // a number under a text key is no text
    EXPECT_FALSE(mixed.name);
    EXPECT_EQ(mixed.status, 5);
    EXPECT_EQ(mixed.maxStudent, 0);
    EXPECT_EQ(mixed.beginDate, QStringLiteral("9/1"));
}

TEST(ClassMemberTest, RoleSuffixesAndNamelessPlaceholder)
{
    struct Case
    {
        const char *json;
        QString row;
    };
    // Taken from the class itself, so the expected rows follow the placeholder. Just its length of
    // two characters is fixed here.
    const QString nameless = ClassMember::namelessPlaceholder();
    EXPECT_EQ(nameless.size(), 2);
    // Types 2, 3 and 4 add a role in brackets, also when the type arrives as the text "4"; 1 and 5
    // add none. A name that is the number 7 counts as missing, and the suffix is still added after
    // the placeholder. Markup in a name passes through unchanged.
    const Case cases[] = {
        {R"({"name":"李","userType":2})", QStringLiteral("李(教师)")},
        {R"({"name":"王","userType":3})", QStringLiteral("王(学规)")},
        {R"({"name":"赵","userType":"4"})", QStringLiteral("赵(学管)")},
        {R"({"name":"张","userType":1})", QStringLiteral("张")},
        {R"({"name":"<b>x</b>"})", QStringLiteral("<b>x</b>")},
        {R"({"userType":2})", nameless + QStringLiteral("(教师)")},
        {R"({"name":7,"userType":5})", nameless},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ClassMember(parse(c.json)).rowText(), c.row);
    }
    const ClassMember m(parse(R"({"userId":123,"headImageUrl":"h","sex":"1"})"));
    EXPECT_FALSE(m.userId);
    EXPECT_EQ(m.headImageUrl, QStringLiteral("h"));
    EXPECT_EQ(m.sex, 1);
    EXPECT_EQ(m.userType, 0);
}

TEST(NodeTest, MapsRecursivelyWithIdAndSkipsNonObjects)
{
    const QJsonObject json = parse(R"({"id":9,"name":"Org","levelNo":"1","gender":"1",
        "children":[{"id":"111","name":"A","children":[{"id":"x1","name":"Deep"}]},
                    "junk", 5, {"id":"112","name":"B"}]})");
    // The numeric id 9 becomes the text "9". "junk" and 5 are passed over without leaving gaps, so
    // the four entries give two children, and the first keeps its own child.
    const NodePtr root = Node::fromJson(json);
    EXPECT_EQ(root->ID, QStringLiteral("9"));
    EXPECT_EQ(root->gender, 1);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->ID, QStringLiteral("111"));
    ASSERT_EQ(root->children[0]->children.size(), 1u);
    EXPECT_EQ(root->children[0]->children[0]->name, QStringLiteral("Deep"));
    EXPECT_FALSE(root->fetched || root->finalDot || root->hasRightBtn || root->rightChecked);

    const QJsonArray teachers = QJsonDocument::fromJson(
        R"([{"id":"1002","name":"周"}, null, {"id":"1003","headImageUrl":"http://h/p.png"}])")
                                    .array();
    // The second argument becomes finalDot on the nodes. The null entry is skipped, so three
    // entries give two nodes, and nodes[1] is the one with id 1003.
    const auto nodes = Node::listFromJson(teachers, true);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(nodes[0]->finalDot && nodes[1]->finalDot);
    EXPECT_EQ(nodes[1]->headImageUrl, QStringLiteral("http://h/p.png"));
}

TEST(NodeTest, HostileNestingIsCut)
{
    QJsonObject inner {{"id", "leaf"}};
    // Wraps the leaf 200 times, so that reading without a limit would give a depth of 200. The
    // nesting is built in memory, so no JSON text parser is involved.
    for (int i = 0; i < 200; ++i)
        inner = QJsonObject {{"id", QString::number(i)}, {"children", QJsonArray {inner}}};
    const NodePtr root = Node::fromJson(inner);
    int depth = 0;
    // Walks down the first children and counts the nodes that have any. The bound is an upper one:
    // fewer than 64 levels would pass as well.
    for (Node *n = root.get(); n && !n->children.empty(); n = n->children[0].get())
        ++depth;
    EXPECT_LE(depth, 64);
}

TEST(SharedRecordTest, FlagsSetOnTheRecordShowInEveryHolder)
{
    auto s = std::make_shared<StudentModel>(parse(R"({"id":"1"})"));
    QList<StudentModelPtr> list {s};
    const QVariant carried = QVariant::fromValue(s);
    // Set after the list and the variant were filled. Both hold a copy of the pointer and not of
    // the record, which is why they see the change; the chat notifications rely on the same thing.
    s->carryCreateTempClass = true;
    EXPECT_TRUE(list.first()->carryCreateTempClass);
    EXPECT_TRUE(carried.value<StudentModelPtr>()->carryCreateTempClass);
}

} // namespace
