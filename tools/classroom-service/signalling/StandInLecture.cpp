/*
 * Supplies lecture pages and their questions from two fixed tables. filled() unpacks a lecture or
 * window message, has fill() write the page's contents into it, and packs it again, or returns
 * nothing when there was nothing to fill. questionBank() and hasAttachment() read the same
 * question table, so a subject id sent in a control can be looked up in both.
 */
#include "classroom-service/signalling/StandInLecture.h"

#include "classroom-service/signalling/SignallingProto.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>

namespace StandInLecture {

namespace {

struct Question
{
    // Must be unique: the bank is keyed by it, so a second question with the same id would replace
    // the first there, while hasAttachment() would stop at the first.
    const char *id;
    int typeId; // 1 one letter, 2 several letters, 5 written, marked by hand
    const char *stem;
    QStringList options;
    const char *answer;
    const char *analysis;
    bool attachment;
};

const QList<Question> &questions()
{
    static const QList<Question> list {
        {"lq-1", 1, "一次函数 y = 2x + 1 的图像经过哪个象限以外的象限？",
            {"A. 第一象限", "B. 第四象限", "C. 第二象限", "D. 第三象限"}, "B",
            "k > 0，b > 0，图像经过第一、二、三象限，不经过第四象限。", false},
        {"lq-2", 2, "下列函数中，y 随 x 增大而增大的有：",
            {"A. y = 3x", "B. y = -x + 2", "C. y = x - 5", "D. y = -2x"}, "A,C",
            "k > 0 时 y 随 x 增大而增大，A 与 C 的 k 都大于 0。", false},
        {"lq-3", 5, "画出 y = -x + 3 的图像，并写出它与两坐标轴的交点。", {}, "(0, 3) 与 (3, 0)",
            "令 x = 0 得 y = 3；令 y = 0 得 x = 3。", true},
    };
    return list;
}

enum class Kind { content, single, list };
struct Page
{
    Kind kind;
    const char *remark;
    // Counts from 0, and is -1 on pages of the other kinds, which do not read it.
    int question; // index into questions() for a single question
};

// A page's place in this list is its page number, from 0, so inserting one renumbers those after
// it.
const QList<Page> &pages()
{
    static const QList<Page> list {
        {Kind::content, "课前导学", -1},
        {Kind::single, "例题一", 0},
        {Kind::single, "例题二", 1},
        {Kind::single, "例题三", 2},
        {Kind::list, "课堂练习", -1},
    };
    return list;
}

} // namespace

int pageCount()
{
    return int(pages().size());
}

bool fill(ProtoMsg::CoursewareControl &control)
{
    const auto type = control.controltype();
    if (type != ProtoMsg::CCT_OPEN && type != ProtoMsg::CCT_CHANGED)
        return false;
    // A control that names its type is left as it came; false tells the caller that nothing
    // changed.
    if (!control.type().empty())
        return false;
    // The page number is a float from the sender. NaN, infinity and negatives become 0; the cap at
    // 1e6 keeps the conversion to int in range, and the next line limits it to the last page. With
    // five pages, 2.7 gives 2, 9 gives 4 and -1 gives 0.
    const double asked = control.currentpage();
    int index = std::isfinite(asked) && asked > 0 ? int(std::min(asked, 1e6)) : 0;
    index = std::min(index, pageCount() - 1);
    const Page &page = pages()[index];
    control.set_currentpage(float(index));
    // Written as a negation so that NaN is replaced too. A positive total from the sender is kept,
    // even when it differs from pageCount().
    if (!(control.totalpage() > 0))
        control.set_totalpage(float(pageCount()));
    control.set_remark(page.remark);
    switch (page.kind) {
    case Kind::content:
        control.set_type("content");
        // Cleared first, or the lines would be added after any the message already carried.
        control.clear_content();
        control.add_content("一、学习目标：理解一次函数的图像与性质。");
        control.add_content("二、重点：k 与 b 的符号对图像的影响。");
        control.add_content("三、课前思考：y = kx + b 中 k = 0 时图像是什么？");
        break;
    case Kind::single: {
        control.set_type("singleSubject");
        const Question &q = questions()[page.question];
        ProtoMsg::SubjectData *s = control.mutable_subject();
        s->set_subjectid(q.id);
        // Counts from 1 here: page 2 holds question 1, which goes out as "lq-2" with index 2.
        s->set_subjectindex(page.question + 1);
        s->set_subjecttypeid(q.typeId);
        s->set_rightanswer(q.answer);
        s->set_result("-1");
        s->set_hasattachment(q.attachment);
        break;
    }
    case Kind::list:
        control.set_type("subjectList");
        // Just the ids go out; the questions' text is in questionBank() under the same ids.
        control.clear_subjectlist();
        for (const Question &q : questions())
            control.add_subjectlist(q.id);
        break;
    }
    return true;
}

std::optional<QByteArray> filled(quint16 type, const QByteArray &payload)
{
    if (type == ProtoMsg::COURSEWARE_CONTROL || type == ProtoMsg::COURSEWARE_CONTROL_V2) {
        ProtoMsg::CoursewareControl control;
        if (!control.ParsePartialFromArray(payload.constData(), int(payload.size()))
            || !fill(control))
            return std::nullopt;
        return encodeMessage(control);
    }
    if (type == ProtoMsg::WINDOW_CONTROL) {
        ProtoMsg::WindowControl window;
        if (!window.ParsePartialFromArray(payload.constData(), int(payload.size()))
            || !window.has_courseware())
            return std::nullopt;
        // A window opening is an opening, whatever its content says.
        ProtoMsg::CoursewareControl &control = *window.mutable_courseware();
        // fill() skips controls that neither open nor change a page, so the type is set to open
        // for the call and then put back. Whether the field was present is remembered as well, so
        // a message that came without it leaves without it.
        const bool hadType = control.has_controltype();
        const auto given = control.controltype();
        control.set_controltype(ProtoMsg::CCT_OPEN);
        const bool changed = fill(control);
        if (hadType)
            control.set_controltype(given);
        else
            control.clear_controltype();
        // Nothing is returned for an unchanged window, the same answer as for one that does not
        // parse or holds no courseware.
        if (!changed)
            return std::nullopt;
        return encodeMessage(window);
    }
    return std::nullopt;
}

QJsonObject questionBank()
{
    QJsonObject bank;
    for (const Question &q : questions()) {
        bank.insert(QLatin1String(q.id),
            QJsonObject {{"stem", QString::fromUtf8(q.stem)},
                {"options", QJsonArray::fromStringList(q.options)},
                {"answer", QString::fromUtf8(q.answer)},
                {"analysis", QString::fromUtf8(q.analysis)}, {"type", q.typeId}});
    }
    return bank;
}

// An unknown id gives false, just like a question without an attachment; of the present three,
// "lq-3" alone gives true.
bool hasAttachment(const QString &subjectId)
{
    for (const Question &q : questions()) {
        if (subjectId == QLatin1String(q.id))
            return q.attachment;
    }
    return false;
}

} // namespace StandInLecture
