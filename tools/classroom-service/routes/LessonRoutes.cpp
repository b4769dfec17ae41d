#include "classroom-service/ClassroomService.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/RouteHelpers.h"
#include "classroom-service/routes/Routes.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/signalling/SignallingServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace RouteHelpers;

namespace {

// 32 random hex digits.
QString mediaCredential()
{
    quint32 words[4];
    // Draws from the operating system's generator, so there is no seed to set and values differ
    // from run to run.
    QRandomGenerator::system()->fillRange(words);
    QString text;
    // Padding each word to 8 digits keeps the length at 32 whatever the values: 0x1f becomes
    // "0000001f".
    for (quint32 w : words)
        text += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return text;
}

} // namespace

// The handlers run long after this function has returned and hold references to the service, its
// data and the media service, so those objects must live as long as the routes do. Local helpers
// such as page are captured by value for the same reason.
void registerLessonRoutes(ClassroomService &service)
{
    auto &http = service.http();
    ServiceData &data = ServiceData::of(service);

    http.route("GET", QStringLiteral("/live/classroom/getVideoUrl"),
        [&data, &service](const RecordedRequest &r) {
            const QString classId = queryValue(r, QStringLiteral("classId"));
            const auto lesson = data.lesson(classId);
            // An unknown lesson and a lesson without a replay get the same answer. The test for
            // the lesson comes first, as hasReplay needs one to look at.
            if (!lesson || !data.hasReplay(*lesson))
                return StandInReply::failure(QStringLiteral("暂无回放"));
            return StandInReply::success(
                service.httpBase() + QStringLiteral("replay/") + classId + QStringLiteral(".mp4"));
        });

    // ".../count/<userId>/<yyyy-MM>", optionally "?lumoraFlag=1" for self-study lessons.
    http.route("GET", QStringLiteral("/ravoraziv/teacher/arrangements/count/*"),
        [&data](const RecordedRequest &r) {
            // Adding a day turns the month into a full date that can be checked: "2024-10" becomes
            // 2024-10-01, while "2024-13" gives an invalid date and the failure reply.
            const QDate month = QDate::fromString(
                lastSegment(r.path) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            if (!month.isValid())
                return StandInReply::failure(QStringLiteral("日期格式错误"));
            const bool selfStudy
                = queryValue(r, QStringLiteral("lumoraFlag")) == QLatin1String("1");
            return StandInReply::success(data.monthCounts(month.year(), month.month(), selfStudy));
        });

    // ".../teacher/<userId>/from/<day>00:00:00/to/<day>23:59:59/null"
    http.route("GET", QStringLiteral("/live/course/arrangement/teacher/*"),
        [&data](const RecordedRequest &r) {
            static const QRegularExpression shape(QStringLiteral(
                "/from/(\\d{4}-\\d{2}-\\d{2})00:00:00/to/(\\d{4}-\\d{2}-\\d{2})23:59:59/null$"));
            // The path is decoded first, since the colons of the times may arrive as %3A and the
            // pattern expects them plain.
            const auto m = shape.match(QUrl::fromPercentEncoding(r.path.toUtf8()));
            const QDate from = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
            const QDate to = QDate::fromString(m.captured(2), QStringLiteral("yyyy-MM-dd"));
            // Without a match the captured texts are empty and the dates invalid. The pattern
            // checks only digits, so a day such as 2024-02-31 is caught by isValid().
            if (!m.hasMatch() || !from.isValid() || !to.isValid() || from > to)
                return StandInReply::failure(QStringLiteral("查询时间范围错误"));
            QJsonArray all;
            // The limit is tested before each day, not each lesson. With 999 lessons collected, a
            // day of 5 is still added whole, and the loop stops at 1004.
            for (QDate d = from; d <= to && all.size() < 1000; d = d.addDays(1)) {
                for (const auto &v : data.lessonsOn(d))
                    all.append(v);
            }
            // A missing or non-numeric value reads as 0 and is raised to 1, so a request without
            // paging gets the first lesson only.
            const int pageSize = qMax(1, queryValue(r, QStringLiteral("pageSize")).toInt());
            const int pageNo = qMax(1, queryValue(r, QStringLiteral("pageNo")).toInt());
            QJsonArray page;
            // Page 3 of size 10 starts at index 20. A page past the end comes out empty, which is
            // still a success.
            for (int i = (pageNo - 1) * pageSize; i < all.size() && page.size() < pageSize; ++i)
                page.append(all[i]);
            // The page has already been cut here, so DESC changes the order within it and not
            // which lessons it holds.
            if (queryValue(r, QStringLiteral("sortType")) == QLatin1String("DESC")) {
                QJsonArray reversed;
                // end() lies one past the last element, hence the decrement before reading.
                for (auto it = page.end(); it != page.begin();)
                    reversed.append(*--it);
                page = reversed;
            }
            return StandInReply::success(page);
        });

    // Media credentials are new on every issue and, while the media service
    // runs, registered with it: nothing else enters its rooms.
    StandInMedia &media = StandInMedia::of(service);
    http.route("GET", QStringLiteral("/live/tls/signDemo"), [&media](const RecordedRequest &r) {
        const QString login = queryValue(r, QStringLiteral("loginName"));
        if (login.isEmpty())
            return StandInReply::failure(QStringLiteral("loginName不能为空"));
        const QString sig = QStringLiteral("eJwt") + mediaCredential();
        // Registered before the reply goes out, so a client that uses the credential at once finds
        // it known.
        media.registerToken(sig);
        return StandInReply::success(QJsonObject {
            {"sig", sig}, {"userId", login}, {"sdkAppId", 1400000001}, {"expire", 604800}});
    });

    http.route("GET", QStringLiteral("/live/classroom/goIntoClassroom"),
        [&data](const RecordedRequest &r) {
            // Tested before the lesson is looked up, so a request with neither a token nor a known
            // lesson gets the login message.
            if (queryValue(r, QStringLiteral("access_token")).isEmpty())
                return StandInReply::failure(QStringLiteral("登录已失效，请重新登录"));
            const QString id = queryValue(r, QStringLiteral("arrangementId"));
            std::optional<QJsonObject> lesson = data.lesson(id);
            if (!lesson)
                return StandInReply::failure(QStringLiteral("课堂不存在"));
            // The setting is kept per teacher, not per lesson, so lessons entered by the same
            // teacher share it.
            const QJsonObject setting = data.classroomSettingOrDefault(data.teacher().userId);
            return StandInReply::success(QJsonObject {
                {"arrangementInfo", QJsonObject {{"data", *lesson}}},
                {"classRoomInfo", QJsonObject {{"data", data.classRoomInfo(*lesson)}}},
                {"classRoomSettingInfo", QJsonObject {{"data", setting}}},
            });
        });

    http.route("GET", QStringLiteral("/live/ali/live/rtmp/pushUrl"),
        [&data, &media](const RecordedRequest &r) {
            const QString classId = queryValue(r, QStringLiteral("classId"));
            // A lesson, or the teacher's temporary classroom.
            const auto lesson = data.lesson(classId);
            const QJsonObject temporary = data.tempClassroom();
            // A lesson takes precedence: the temporary classroom is considered only when no lesson
            // has this id.
            const bool isTemporary = !lesson && classId == temporary.value("id").toString();
            if (!lesson && !isTemporary)
                return StandInReply::failure(QStringLiteral("课堂不存在"));
            // The recorder's stand-in (Reelmark) reads the class's media
            // room, a credential for it and the screen share's user here.
            const bool s = isTemporary
                ? temporary.value("channelKey").toString() == QLatin1String("S")
                : data.channels.value(classId) == QLatin1String("S");
            // isTemporary also guards the dereference: when it is false, the check above has made
            // sure that lesson holds a value.
            const qint64 pid = isTemporary ? temporary.value("pid").toInteger()
                                           : data.classRoomInfo(*lesson).value("pid").toInteger();
            // The channel is part of the room name, so pid 1203 is "S-1203" on one channel and
            // "T-1203" on the other. Anything but "S" counts as "T".
            const QString room
                = (s ? QStringLiteral("S-") : QStringLiteral("T-")) + QString::number(pid);
            const QString token = QStringLiteral("006") + mediaCredential();
            media.registerToken(token);
            // The screen share has a user of its own beside the teacher, and its form depends on
            // the channel: for S the next number after the teacher's code (5001 gives "5002"), for
            // T the teacher's id with "-screen" added.
            const QString share = s ? QString::number(data.teacher().userCode + 1)
                                    : data.teacher().userId + QStringLiteral("-screen");
            return StandInReply::success(QStringLiteral("rtmp://127.0.0.1:1935/live/") + classId
                + QStringLiteral("?auth_key=1700000000-0-0-stand-in&room=") + room
                + QStringLiteral("&media=") + token + QStringLiteral("&share=") + share);
        });

    // Both homework routes use this handler, so they give the same answer for the same last path
    // segment.
    const auto homework = [&data](const RecordedRequest &r) {
        return StandInReply::success(data.homeworkLesson(lastSegment(r.path)));
    };
    http.route("GET", QStringLiteral("/live/homework/getLesson/*"), homework);
    http.route("GET", QStringLiteral("/live/homework/getLastTimeLesson/*"), homework);

    http.route("POST", QStringLiteral("/live/channel/updateChannelByArrId"),
        [&data, &service](const RecordedRequest &r) {
            const QJsonObject body = r.json();
            const QString key = body.value("channelKey").toString();
            const QString id = body.value("arrangementId").toString();
            // Both values are checked before anything is stored, so a rejected request leaves the
            // channel as it was.
            if ((key != QLatin1String("T") && key != QLatin1String("S")) || !data.lesson(id))
                return StandInReply::failure(QStringLiteral("通道参数错误"));
            data.setLessonChannel(id, key);
            // The new channel is stored in either case; the flag decides only whether the
            // signalling room follows.
            if (data.channelChangeMovesRoom)
                service.signalling().moveRoomToChannel(id, key);
            return StandInReply::json(QJsonObject {{"success", true}, {"msg", "切换成功"}});
        });

    // The web pages the lesson actions open: study reports (in the browser)
    // and the lecture and paper previews. Plain pages naming what they show.
    const auto page = [](const QString &title, const QString &id) {
        StandInReply reply;
        reply.contentType = "text/html; charset=utf-8";
        // The title and id are escaped because the id comes from the request: "<b>" is shown as
        // text and doesn't become markup.
        reply.body = (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>")
            + title.toHtmlEscaped() + QStringLiteral("</title></head><body><h1>")
            + title.toHtmlEscaped() + QStringLiteral("</h1><p>") + id.toHtmlEscaped()
            + QStringLiteral("</p></body></html>"))
                         .toUtf8();
        return reply;
    };
    // The reports live under the maker pages' base, where the client looks.
    http.route("GET", QStringLiteral("/web/maker/studyreport"), [page](const RecordedRequest &r) {
        return page(QStringLiteral("学习报告"), queryValue(r, QStringLiteral("id")));
    });
    http.route("GET", QStringLiteral("/web/maker/checkreport"), [page](const RecordedRequest &r) {
        return page(QStringLiteral("课堂核录"), queryValue(r, QStringLiteral("id")));
    });
    // The study material of a lesson's student: its files, each downloaded
    // into the client's documents ("downloadLearnData"), one opened in the
    // browser ("extra_open").
    http.route("GET", QStringLiteral("/web/lecture/learnData"), [&data](const RecordedRequest &r) {
        const QString lessonNo = queryValue(r, QStringLiteral("lessonNo"));
        QJsonArray records;
        for (const QJsonValue &f : data.teachFiles(lessonNo)) {
            const QJsonObject file = f.toObject();
            records.append(QJsonObject {{"name", file.value("fileName")},
                {"uri", file.value("fileUrl")}, {"key", "download"}});
        }
        // The report link is added only when there are files, because the page shows its "no
        // material" line just when the list is empty. The cast is unchecked, so the parent of
        // ServiceData must be the ClassroomService.
        if (!records.isEmpty())
            records.append(QJsonObject {{"name", QStringLiteral("在浏览器中查看学习报告")},
                {"uri",
                    static_cast<const ClassroomService *>(data.parent())->httpBase()
                        + QStringLiteral("web/maker/studyreport?id=") + lessonNo},
                {"key", "extra_open"}});
        // Names from the data never end the script early.
        const QString json
            = QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact))
                  .replace(QStringLiteral("</"), QStringLiteral("<\\/"));
        StandInReply reply;
        reply.contentType = "text/html; charset=utf-8";
        // The records stand in the script as an array literal, where "<\/" reads back as "</". A
        // click posts the entry's uri and key as JSON text to downloadLearnData, and the button
        // posts "closeDialog" to sendMessage; without message handlers both do nothing.
        reply.body = (QStringLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>学习资料</title><style>
body { font-family: sans-serif; margin: 16px; color: #333; }
li { margin: 8px 0; cursor: pointer; color: #f85415; }
</style></head><body><h3>学习资料</h3><p id="empty" hidden>暂无学习资料</p><ul id="files"></ul>
<button id="close">关闭</button>
<script>
var records = )")
            + json + QStringLiteral(R"(;
var handlers = window.webkit && window.webkit.messageHandlers;
document.getElementById('empty').hidden = records.length > 0;
records.forEach(function (r) {
  var li = document.createElement('li');
  li.textContent = r.name;
  li.onclick = function () {
    if (handlers) handlers.downloadLearnData.postMessage(JSON.stringify({ uri: r.uri, key: r.key }));
  };
  document.getElementById('files').appendChild(li);
});
document.getElementById('close').onclick = function () {
  if (handlers) handlers.sendMessage.postMessage('closeDialog');
};
</script></body></html>)"))
                         .toUtf8();
        return reply;
    });
    http.route("GET", QStringLiteral("/teacherplatform/lecture/*"),
        [page](const RecordedRequest &r) { return page(QStringLiteral("讲义预览"), r.path); });
    http.route("GET", QStringLiteral("/replay/*"), [](const RecordedRequest &) {
        StandInReply reply;
        reply.contentType = "video/mp4";
        // The explicit length of 12 (4 bytes and 8 letters) is needed because the data starts with
        // zero bytes, at which a plain string would end. The literal is split since the "f" of
        // "ftyp" would otherwise be read as part of the hex escape.
        reply.body = QByteArray("\0\0\0\x18"
                                "ftypmp42",
            12);
        return reply;
    });

    http.route("POST", QStringLiteral("/live/agora/createRtcTokenAndUserInfo"),
        [&media](const RecordedRequest &r) {
            const QJsonObject body = r.json();
            const QString room = body.value("classRoomId").toString();
            // Qt reports JSON numbers as doubles, so this demands a number: 5001 passes, the text
            // "5001" doesn't.
            if (!body.value("userCode").isDouble() || room.isEmpty())
                return StandInReply::failure(QStringLiteral("参数错误"));
            const qint64 code = body.value("userCode").toInteger();
            const QString token = QStringLiteral("006") + mediaCredential();
            media.registerToken(token);
            return StandInReply::success(
                QJsonObject {{"token", token}, {"userCode", code}, {"classRoomId", room}});
        });
}
