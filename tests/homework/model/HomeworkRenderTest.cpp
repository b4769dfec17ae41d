/*
 * Checks the two JSON bodies built from a homework question, one for the question picture and one
 * for the verdict picture. Both tests run a table of inputs, fill a fresh protobuf question for
 * each row, and turn the resulting map into JSON before comparing, so that missing keys and JSON
 * types count as well as values.
 */
#include "homework/model/HomeworkRender.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

QJsonObject json(const QVariantMap &body)
{
    return QJsonObject::fromVariantMap(body);
}

} // namespace

// The question picture's body, with the student's choices split at every "#".
TEST(HomeworkRenderTest, QuestionBodies)
{
    struct Row
    {
        const char *choices;
        HomeworkType type;
        const char *params; // compact JSON, keys sorted
    };
    // Empty choices leave the studentAnswers key out altogether, "A#C" gives two answers, and "B#"
    // gives "B" and an empty one, so the empty part after the last "#" is kept. The title changes
    // with the type.
    const Row rows[] = {
        {"", HOMEWORK_TYPE_TEST_BEFORE_CLASS,
            R"({"index":3,"showAnalyses":true,"showAnswer":false,"showSubject":true,)"
            R"("subjectList":["s-7"],"title":"课首小测","type":"singleSubject"})"},
        {"A#C", HOMEWORK_TYPE_LEARNING_AFTER_CLASS,
            R"({"index":3,"showAnalyses":true,"showAnswer":false,"showSubject":true,)"
            R"("studentAnswers":["A","C"],"subjectList":["s-7"],"title":"自主学习",)"
            R"("type":"singleSubject"})"},
        {"B#", HOMEWORK_TYPE_TEST_BEFORE_CLASS,
            R"({"index":3,"showAnalyses":true,"showAnswer":false,"showSubject":true,)"
            R"("studentAnswers":["B",""],"subjectList":["s-7"],"title":"课首小测",)"
            R"("type":"singleSubject"})"},
    };
    for (const Row &r : rows) {
        HomeworkQuestion q;
        q.set_subjectid("s-7");
        q.set_subjectindex(3);
        q.set_showanalyses(true);
        q.set_studentchoices(r.choices);
        const QJsonObject body = json(HomeworkRender::questionBody(q, r.type, "1@K#0"));
        EXPECT_EQ(body.value("pageId").toString(), QStringLiteral("1@K#0"));
        // Just pageId and params: an extra top-level key fails here.
        EXPECT_EQ(body.size(), 2);
        // QJsonObject keeps its keys sorted, so the compact text can be compared as a whole.
        EXPECT_EQ(QJsonDocument(body.value("params").toObject()).toJson(QJsonDocument::Compact),
            QByteArray(r.params))
            << r.choices;
    }
}

// The verdict picture's body: "right" only for exactly "right".
TEST(HomeworkRenderTest, ResultBodies)
{
    // The match is exact: a capital letter, a trailing space or an empty result all send "wrong".
    const std::pair<const char *, const char *> rows[] = {{"right", "right"}, {"Right", "wrong"},
        {"right ", "wrong"}, {"", "wrong"}, {"wrong", "wrong"}};
    for (const auto &[given, sent] : rows) {
        HomeworkQuestion q;
        q.set_subjectid("s-7");
        q.set_subjectindex(2);
        q.set_showrightanswer(true);
        q.set_result(given);
        const QJsonObject body = json(HomeworkRender::resultBody(q, "2@K#1"));
        const QJsonObject p = body.value("params").toObject();
        EXPECT_EQ(p.value("result").toString(), QString::fromUtf8(sent)) << given;
        EXPECT_EQ(body.value("pageId").toString(), QStringLiteral("2@K#1"));
        // Comparing QJsonValues makes an absent key fail, since undefined is not equal to false;
        // toBool() would let it pass.
        EXPECT_EQ(p.value("showSubject"), QJsonValue(false));
        EXPECT_EQ(p.value("title"), QJsonValue(QString()));
        EXPECT_EQ(p.value("index"), QJsonValue(2));
        EXPECT_EQ(p.value("showAnswer"), QJsonValue(true));
        EXPECT_EQ(p.value("showAnalyses"), QJsonValue(false));
        EXPECT_EQ(p.value("subjectList").toArray(), QJsonArray {"s-7"});
        EXPECT_FALSE(p.contains("studentAnswers"));
    }
}
