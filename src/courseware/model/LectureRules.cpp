/*
 * Holds the calculations behind a lecture page: the state and scripts handed to the web page,
 * checks on numbers that come from it, scroll ratios, and the grading of choice answers. The
 * functions keep no state between calls. Values from the page are checked before use, and an
 * unusable one gives no value instead of a guess. Scripts are returned as text for the caller to
 * run.
 */
#include "courseware/model/LectureRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace LectureRules {

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QJsonArray texts(const google::protobuf::RepeatedPtrField<std::string> &list)
{
    QJsonArray array;
    for (const std::string &s : list)
        array.append(text(s));
    return array;
}

} // namespace

// The control's type decides which list goes in, and an unknown type adds none. The answer and
// display fields after that depend on the subject alone, whatever the type.
QJsonObject webDict(const ProtoMsg::CoursewareControl &control)
{
    QJsonObject state;
    const QString type = text(control.type());
    state.insert(QStringLiteral("type"), type);
    state.insert(QStringLiteral("title"), text(control.remark()));
    const ProtoMsg::SubjectData &subject = control.subject();
    if (type == QLatin1String("singleSubject")) {
        state.insert(QStringLiteral("subjectList"), QJsonArray {text(subject.subjectid())});
        state.insert(QStringLiteral("index"), int(subject.subjectindex()));
    } else if (type == QLatin1String("content")) {
        state.insert(QStringLiteral("contentList"), texts(control.content()));
    } else if (type == QLatin1String("subjectList")) {
        state.insert(QStringLiteral("subjectList"), texts(control.subjectlist()));
    }
    if (!subject.choices().empty()) {
        QJsonArray answers;
        // Choices are separated by '#': "A#C" becomes ["A","C"]. Empty parts are kept, so "A##C"
        // gives three entries.
        for (const QString &a : text(subject.choices()).split(QLatin1Char('#')))
            answers.append(a);
        state.insert(QStringLiteral("studentAnswers"), answers);
    }
    // The three display flags are sent as the text "true" and left out when off, so the page sees
    // a missing key and never "false".
    if (subject.showanalyses())
        state.insert(QStringLiteral("showAnalyses"), QStringLiteral("true"));
    if (subject.showanswer())
        state.insert(QStringLiteral("showAnswer"), QStringLiteral("true"));
    if (subject.showcorrect())
        state.insert(QStringLiteral("correct"), QStringLiteral("true"));
    // An unset result and "-1" both leave the key out. Of the others only "5" is right, which is
    // also the mark gradeByChoices gives a correct answer.
    if (subject.has_result() && subject.result() != "-1")
        state.insert(QStringLiteral("result"),
            subject.result() == "5" ? QStringLiteral("right") : QStringLiteral("wrong"));
    const auto kind = control.coursewaretype();
    const bool paper = kind == ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER
        || kind == ProtoMsg::COURSEWARE_TYPE_UNSTANDARDIZED_PAPER;
    state.insert(QStringLiteral("category"), paper ? 1 : 0);
    return state;
}

// JSON text is a valid JavaScript object literal, so the state goes in as the argument with its
// quotes and line breaks already escaped.
QString switchScript(const QJsonObject &state)
{
    return QStringLiteral("window.webTool.switch(")
        + QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Indented))
        + QLatin1Char(')');
}

// Drops the fraction before the range check, so 2.9 gives 2 and -0.5 gives 0. The check has to
// come before the cast, because converting a double outside the integer's range is undefined.
std::optional<qint32> wholePage(double page)
{
    if (!std::isfinite(page))
        return std::nullopt;
    const double whole = std::trunc(page);
    if (whole < 0 || whole > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(whole);
}

// The fraction is dropped first, so a total of 0.9 becomes 0 and is refused.
std::optional<qint32> positiveTotal(double total)
{
    const auto whole = wholePage(total);
    if (!whole || *whole <= 0)
        return std::nullopt;
    return whole;
}

// The body must be a string holding a JSON object with a numeric height. A negative height becomes
// 0 and a huge one is cut to kMaxPageHeight, while a missing one gives no value.
std::optional<double> pageHeight(const QVariant &body)
{
    if (body.typeId() != QMetaType::QString)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toString().toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue height = doc.object().value(QStringLiteral("height"));
    if (!height.isDouble() || !std::isfinite(height.toDouble()))
        return std::nullopt;
    return std::clamp(height.toDouble(), 0.0, kMaxPageHeight);
}

// The height never falls below that of the visible area, less 50, scaled to the canvas width. With
// limits 800 by 650 and a canvas 400 wide the floor is 600 / 800 * 400 = 300, so a page of 200
// counts as 300. A zero limitW would divide by zero and therefore gives no floor.
double scrollBaseHeight(double pageHeight, double limitW, double limitH, double canvasWidth)
{
    const double floor = limitW > 0 ? (limitH - 50) / limitW * canvasWidth : 0;
    return std::max(pageHeight, floor);
}

// The ratio is the offset over the distance that can be scrolled: offset 150 in a content of 1000
// with 400 visible gives 150 / 600 = 0.25. Content exactly as tall as the view has no such
// distance and gives 0.
ScrollRatio scrollRatio(double offset, double contentHeight, double visibleHeight)
{
    const double range = contentHeight - visibleHeight;
    double ratio = range != 0 ? offset / range : 0;
    // A canvas shorter than its view, or an offset from nowhere: the top.
    if (!std::isfinite(ratio) || range < 0)
        ratio = 0;
    // Rounding goes through two-decimal text, so factor and text describe the same value.
    const QByteArray rounded = QByteArray::number(ratio, 'f', 2);
    bool ok = false;
    ScrollRatio out;
    out.factor = rounded.toDouble(&ok);
    if (!ok)
        out.factor = 0;
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same number, with a point in any
    // locale, which the script needs. Whole numbers get ".0" added: 0.5 stays "0.5" and 1 becomes
    // "1.0".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, out.factor).ptr;
    QString shortest = QString::fromLatin1(buffer, int(end - buffer));
    if (!shortest.contains(QLatin1Char('.')) && !shortest.contains(QLatin1Char('e')))
        shortest += QStringLiteral(".0");
    out.text = shortest;
    return out;
}

QString scrollScript(const ScrollRatio &ratio)
{
    return QStringLiteral("window.webTool.scrollByProportion(0,") + ratio.text + QLatin1Char(')');
}

// Reduces an answer to its distinct letters in alphabetical order, dropping case, separators and
// repeats: "c#a, C" gives "AC". Answers can then be compared as plain strings.
QString normalizeChoiceLetters(const QString &input)
{
    static const QRegularExpression letter(QStringLiteral("[A-Z]"));
    QList<QChar> letters;
    auto it = letter.globalMatch(input.toUpper());
    while (it.hasNext()) {
        const QChar c = it.next().captured(0).at(0);
        if (!letters.contains(c))
            letters.append(c);
    }
    std::sort(letters.begin(), letters.end());
    QString out;
    for (QChar c : letters)
        out += c;
    return out;
}

// Right means the same set of letters, so "B#A" matches "AB", but a partly correct choice counts
// as wrong. A subject without choices is wrong too.
QString gradeByChoices(const ProtoMsg::SubjectData &subject)
{
    if (!subject.has_choices())
        return QStringLiteral("1");
    const bool right = normalizeChoiceLetters(text(subject.rightanswer()))
        == normalizeChoiceLetters(text(subject.choices()));
    return right ? QStringLiteral("5") : QStringLiteral("1");
}

// Once the correction is showing, the button stays visible but keeps its default enabled and
// selected values. Otherwise the listed subject types get the correct button, enabled and
// selected, and the rest get the right and wrong pair.
CorrectionButtons correctionButtons(const ProtoMsg::SubjectData &subject)
{
    CorrectionButtons b;
    if (subject.showcorrect()) {
        b.correctShown = true;
        return b;
    }
    switch (subject.subjecttypeid()) {
    case 1:
    case 2:
    case 10:
    case 11:
        b.correctShown = true;
        b.correctEnabled = true;
        b.correctSelected = true;
        return b;
    default:
        b.rightWrongShown = true;
        return b;
    }
}

} // namespace LectureRules
