/*
 * Turns a homework question message into the nested map of a render request. Both builders fill a
 * parameter map from the question, and a shared helper wraps it with the page id, so the outer
 * shape is the same for a question and for its result. The result variant hides the subject and
 * sends an empty title.
 */
#include "homework/model/HomeworkRender.h"

#include <QStringList>

namespace HomeworkRender {

namespace {

QVariantMap body(const QVariantMap &params, const QString &pageId)
{
    return {{QStringLiteral("params"), params}, {QStringLiteral("pageId"), pageId}};
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

QVariantMap questionBody(
    const ProtoMsg::HomeworkQuestion &q, ProtoMsg::HomeworkType type, const QString &pageId)
{
    QVariantMap params {
        {QStringLiteral("subjectList"), QVariantList {text(q.subjectid())}},
        {QStringLiteral("index"), qint32(q.subjectindex())},
        {QStringLiteral("showSubject"), true},
        {QStringLiteral("type"), QStringLiteral("singleSubject")},
        {QStringLiteral("title"),
            type == ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS ? QStringLiteral("课首小测")
                                                              : QStringLiteral("自主学习")},
        {QStringLiteral("showAnalyses"), q.showanalyses()},
        {QStringLiteral("showAnswer"), q.showrightanswer()},
    };
    const QString choices = text(q.studentchoices());
    // With no choices the entry is left out, because splitting an empty string would give a list
    // holding one empty string. "A#C" becomes "A" and "C"; empty parts are kept, so "A#" gives "A"
    // and an empty string.
    if (!choices.isEmpty())
        params.insert(QStringLiteral("studentAnswers"), choices.split(QLatin1Char('#')));
    return body(params, pageId);
}

QVariantMap resultBody(const ProtoMsg::HomeworkQuestion &q, const QString &pageId)
{
    // An empty result is sent as "wrong" too.
    const QVariantMap params {
        {QStringLiteral("subjectList"), QVariantList {text(q.subjectid())}},
        {QStringLiteral("showSubject"), false},
        {QStringLiteral("type"), QStringLiteral("singleSubject")},
        {QStringLiteral("index"), qint32(q.subjectindex())},
        {QStringLiteral("title"), QString()},
        {QStringLiteral("showAnalyses"), q.showanalyses()},
        {QStringLiteral("showAnswer"), q.showrightanswer()},
        {QStringLiteral("result"),
            q.result() == "right" ? QStringLiteral("right") : QStringLiteral("wrong")},
    };
    return body(params, pageId);
}

} // namespace HomeworkRender
