// Lessons and the way into a classroom: month marks, the day's lessons,
// replays, media signatures and tokens, the entry record, the channel switch,
// the recording push address and the lesson's homework.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"
#include "core/Log.h"
#include "core/Preferences.h"

using namespace RequestFamily;

namespace {

const QString kMonthFailed = QStringLiteral("月课表数请求失败，请刷新重试");
const QString kLessonsFailed = QStringLiteral("课堂数据错误");
// The first text stands for an exchange that failed, the second for an answer from the service
// that does not let the user in.
const QString kEnterFailed = QStringLiteral("goIntoClassroom请求失败");
const QString kEnterRefused = QStringLiteral("goIntoClassroom业务失败");
const QString kSwitchFailed = QStringLiteral("切换失败");

// The homework lesson requests differ only in their address.
void fetchHomeworkLesson(
    const char *operation, const QString &address, HttpCallback success, HttpCallback failure)
{
    // The handler keeps the operation pointer until the reply arrives, so it must outlive this
    // call; both callers pass string literals. Failure gets no value, whether the exchange failed
    // or the reply held no list.
    HttpRequest::shared()
        .direct(address, HttpMethod::GET)
        ->responseJSON([operation, success, failure](const HttpResult &result) {
            if (result.isFailure()) {
                logFailure(operation, result);
                HttpRequest::call(failure);
                return;
            }
            if (const auto list = dataList(replyJson(result)))
                HttpRequest::call(success, *list);
            else
                HttpRequest::call(failure);
        });
}

// Replies that hand over one value when "success" is true and nothing
// otherwise, a failed exchange included.
HttpTask::Handler whenSuccessful(const char *operation, HttpCallback success, HttpCallback failure,
    std::function<QVariant(const QJsonValue &reply)> valueOf)
{
    // Everything is captured by copy, because the handler runs after the calling method has
    // returned. The operation pointer must stay valid until then, as a literal does. valueOf runs
    // only once "success" was found to be a real true, so it need not check that again.
    return [=](const HttpResult &result) {
        if (result.isFailure()) {
            logFailure(operation, result);
            HttpRequest::call(failure);
            return;
        }
        const QJsonValue reply = replyJson(result);
        if (HttpJson::isTrue(member(reply, QStringLiteral("success"))))
            HttpRequest::call(success, valueOf(reply));
        else
            HttpRequest::call(failure);
    };
}

} // namespace

void HttpRequest::getVideoUrl(const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    // A missing address is handed over as the empty text. A lesson the
    // service says has no replay fails with nothing; one that could not be
    // asked fails with why, so a caller never takes it for no replay.
    const HttpTask::Handler answered
        = whenSuccessful("getVideoUrl", success, failure, [](const QJsonValue &reply) {
              return QVariant(
                  HttpJson::text(member(reply, QStringLiteral("data"))).value_or(QString()));
          });
    // Failed exchanges are dealt with here before the shared handler sees them, because that
    // handler would call failure with nothing, which in this method means that there is no replay.
    request(baseURL() + QStringLiteral("live/classroom/getVideoUrl"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData([answered, failure](const HttpResult &result) {
            if (!result.isFailure()) {
                answered(result);
                return;
            }
            logFailure("getVideoUrl", result);
            // The fixed text steps in when the description is null, so an exchange that failed
            // still hands over a reason.
            const QVariant why = failureDescription(result);
            HttpRequest::call(
                failure, why.isNull() ? QVariant(QStringLiteral("网络请求失败")) : why);
        });
}

// Asks for the lesson counts of one month. The user id and the month go into the path, and
// lumoraFlag is the only other parameter sent. Failure gets the description of a failed exchange,
// or the fixed month text when the reply holds no list.
void HttpRequest::getMonthArrangementCount(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    // Signed out, or a caller without a month: the calendar must not wait forever.
    const std::optional<QString> userId = requireStored(
        Stored::UserId, "getMonthArrangementCount", failure, {.failureValue = kMonthFailed});
    // The failure callback and its text were passed to requireStored, so this method just leaves.
    // Calling failure here as well would risk reporting twice.
    if (!userId)
        return;
    const QVariant date = params.value(QStringLiteral("date"));
    if (!date.isValid()) {
        consoleLog(QStringLiteral("getMonthArrangementCount: no month"));
        call(failure, kMonthFailed);
        return;
    }
    // With user u1, month m5 and lumoraFlag 1, the address ends in count/u1/m5?lumoraFlag=1.
    QString address = baseURL() + QStringLiteral("ravoraziv/teacher/arrangements/count/")
        + pathSegment(*userId) + QLatin1Char('/') + pathSegment(date.toString());
    // The flag is sent as a number, so true becomes 1 and a text that is not a number becomes 0.
    // Without the key, no query is added.
    if (params.contains(QStringLiteral("lumoraFlag")))
        address += QStringLiteral("?lumoraFlag=")
            + QString::number(params.value(QStringLiteral("lumoraFlag")).toLongLong());

    request(address, HttpMethod::GET)->responseData([success, failure](const HttpResult &result) {
        if (result.isFailure()) {
            logFailure("getMonthArrangementCount", result);
            call(failure, failureDescription(result));
            return;
        }
        if (const auto list = dataList(replyJson(result)))
            call(success, *list);
        else
            call(failure, kMonthFailed);
    });
}

// Fetches the lessons between two days, both included. The times are fixed in the path: from d1 to
// d2 asks for d1 at 00:00:00 up to d2 at 23:59:59. Both days are required, and a missing one fails
// before anything is sent.
void HttpRequest::getTeacherArrangements(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId = requireStored(
        Stored::UserId, "getTeacherArrangements", failure, {.failureValue = kLessonsFailed});
    if (!userId)
        return;
    const QVariant from = params.value(QStringLiteral("from"));
    const QVariant to = params.value(QStringLiteral("to"));
    if (!from.isValid() || !to.isValid()) {
        consoleLog(QStringLiteral("getTeacherArrangements: no day"));
        call(failure, kLessonsFailed);
        return;
    }
    // The service expects the day and the time joined without a blank.
    const QString address = baseURL() + QStringLiteral("live/course/arrangement/teacher/")
        + pathSegment(*userId) + QStringLiteral("/from/") + pathSegment(from.toString())
        + QStringLiteral("00:00:00/to/") + pathSegment(to.toString())
        + QStringLiteral("23:59:59/null");
    // The caller's parameters are copied, so "from" and "to" stay in the query besides being in
    // the path. The three inserts replace any values the caller set under the same keys. One page
    // of 100 is requested and no further page is fetched here.
    HttpParams query = params;
    query.insert(QStringLiteral("pageSize"), 100);
    query.insert(QStringLiteral("sortType"), QStringLiteral("ASC"));
    query.insert(QStringLiteral("orderBy"), QStringLiteral("timeFrom"));

    request(address, HttpMethod::GET, ParameterEncoding::URL, query)
        ->responseData([success, failure](const HttpResult &result) {
            if (result.isFailure()) {
                logFailure("getTeacherArrangements", result);
                call(failure, failureDescription(result));
                return;
            }
            const QJsonValue reply = replyJson(result);
            // When no list came, the service's own message is preferred, and the fixed text covers
            // a reply with a missing or empty one.
            if (const auto list = dataList(reply))
                call(success, *list);
            else
                call(failure,
                    nonEmptyText(member(reply, QStringLiteral("msg"))).value_or(kLessonsFailed));
        });
}

// Fetches the signature for the stored user, keeps it in the preferences and hands the caller the
// whole data object. An empty user id is treated as a missing one here, through emptyIsMissing.
void HttpRequest::getUserSig(HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> userId = requireStored(Stored::UserId, "getUserSig", failure,
        {.failureValue = QStringLiteral("userId为空"), .emptyIsMissing = true});
    if (!userId)
        return;
    request(baseURL() + QStringLiteral("live/tls/signDemo"), HttpMethod::GET,
        ParameterEncoding::URL, {{QStringLiteral("loginName"), *userId}})
        ->responseData([success, failure](const HttpResult &result) {
            if (result.isFailure()) {
                logFailure("getUserSig", result);
                call(failure);
                return;
            }
            const QJsonValue data = member(replyJson(result), QStringLiteral("data"));
            const std::optional<QString> sig = HttpJson::text(member(data, QStringLiteral("sig")));
            // Without a signature the classroom cannot join its channel.
            if (!data.isObject()) {
                // Failing with nothing and failing with a text have different effects:
                // userSigDefaultFailure shows the network notice for the first and the classroom
                // notice with the cause for the second.
                call(failure);
                return;
            }
            if (!sig) {
                call(failure, QStringLiteral("sig为空"));
                return;
            }
            // The signature is stored before success is called, so code started by the callback
            // can already read it. setValue takes the value first and the key second.
            Preferences::shared().setValue(*sig, PrefKeys::kTXYSigId);
            call(success, HttpJson::toVariant(data));
        });
}

// Builds a ready-made failure callback that captures nothing, so it can outlive the caller. It
// hides the loading overlay before showing the notice. A cause of "sig为空" is put inside the
// classroom text, while an invalid or empty cause becomes the network notice.
HttpCallback HttpRequest::userSigDefaultFailure()
{
    return [](const QVariant &cause) {
        dismissLoading();
        const QString text = cause.toString();
        showNotice(text.isEmpty() ? QStringLiteral("网络不正常，请检查您的网络")
                                  : enterRoomFailText(text));
    };
}

QString HttpRequest::enterRoomFailText(const QString &cause)
{
    return QStringLiteral("哎呀，进入课室失败了，请重新加载（") + cause + QStringLiteral(")");
}

// The overlay is hidden before the callback runs, so that one opened by the callback is not closed
// again at once.
void HttpRequest::dismissLoadingAndCallBack(HttpCallback callback)
{
    dismissLoading();
    call(callback);
}

// Checks the token and the lesson id before sending, and each missing value fails with its own
// text. In the reply, "data" must be an object and "success" must be true before the entry record
// is handed over.
void HttpRequest::enterClassroom(
    const std::optional<QString> &arrangementId, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> token = requireStored(
        Stored::Token, "goIntoClassroom", failure, {.failureValue = QStringLiteral("token为空")});
    if (!token)
        return;
    if (!arrangementId || arrangementId->isEmpty()) {
        call(failure, QStringLiteral("arrangementId为空"));
        return;
    }
    // Both values travel as query items: the token is added first, and withQueryItem then extends
    // that address with the lesson id.
    const QString address = withQueryItem(
        withToken(baseURL() + QStringLiteral("live/classroom/goIntoClassroom"), *token),
        QStringLiteral("arrangementId"), *arrangementId);

    direct(address, HttpMethod::GET)->responseData([success, failure](const HttpResult &result) {
        // Hidden first, so that every outcome below leaves the screen without the overlay before
        // its callback runs.
        dismissLoading();
        if (result.isFailure()) {
            logFailure("goIntoClassroom", result);
            const auto &code = result.failure->systemErrorCode;
            // With a system error code the text carries the detail, for example
            // "goIntoClassroom请求失败:-1001 请求超时。". Without one, the bare text is used.
            call(failure,
                code ? kEnterFailed + QLatin1Char(':') + networkErrorMessage(*code) : kEnterFailed);
            return;
        }
        const QJsonValue reply = replyJson(result);
        const QJsonValue data = member(reply, QStringLiteral("data"));
        if (!data.isObject()) {
            call(failure, kEnterRefused);
            return;
        }
        // An object in "data" is not enough, since a refusal can carry one too. It then fails with
        // the service's message, or with the fixed text when that is missing or empty.
        if (HttpJson::isTrue(member(reply, QStringLiteral("success"))))
            call(success, HttpJson::toVariant(data));
        else
            call(failure,
                nonEmptyText(member(reply, QStringLiteral("msg"))).value_or(kEnterRefused));
    });
}

void HttpRequest::getPushUrl(const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("live/ali/live/rtmp/pushUrl"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData([success, failure](const HttpResult &result) {
            if (result.isFailure()) {
                logFailure("getPushUrl", result);
                call(failure);
                return;
            }
            const auto url = HttpJson::text(member(replyJson(result), QStringLiteral("data")));
            // A text shorter than three characters is treated as no address. Each failure of this
            // method comes without a value.
            if (url && url->size() >= 3)
                call(success, *url);
            else
                call(failure);
        });
}

void HttpRequest::getHomeworkLesson(
    const QString &lessonId, HttpCallback success, HttpCallback failure)
{
    // The encoded id is appended directly, so the base address must already end where the id
    // belongs.
    fetchHomeworkLesson(
        "getHomeworkLesson", homeworkDataURL() + pathSegment(lessonId), success, failure);
}

void HttpRequest::getLastHomeworkLesson(
    const QString &lessonId, HttpCallback success, HttpCallback failure)
{
    fetchHomeworkLesson(
        "getLastHomeworkLesson", lasthomeWorkURL() + pathSegment(lessonId), success, failure);
}

// Switches the lesson's channel: "T" is sent for TRTC and "S" otherwise. Success carries no value.
// Failure carries a text, for which kSwitchFailed is the fallback.
void HttpRequest::updateChannel(
    bool useTRTC, const QString &arrangementId, HttpCallback success, HttpCallback failure)
{
    const HttpParams body {
        {QStringLiteral("channelKey"), useTRTC ? QStringLiteral("T") : QStringLiteral("S")},
        {QStringLiteral("arrangementId"), arrangementId}};
    direct(baseURL() + QStringLiteral("live/channel/updateChannelByArrId"), HttpMethod::POST,
        ParameterEncoding::JSON, body)
        ->responseJSON([success, failure](const HttpResult &result) {
            if (result.isFailure()) {
                logFailure("updateChannel", result);
                // The fixed text is passed along as the fallback for an exchange that failed.
                call(failure, failureValue(result, kSwitchFailed));
                return;
            }
            const QJsonValue reply = replyJson(result);
            if (HttpJson::isTrue(member(reply, QStringLiteral("success"))))
                call(success);
            else
                call(failure,
                    nonEmptyText(member(reply, QStringLiteral("msg"))).value_or(kSwitchFailed));
        });
}

// Asks for a token for one user in one classroom. The user code is sent as a JSON number and the
// classroom id as text. Failure carries nothing.
void HttpRequest::createRtcToken(
    qint64 userCode, const QString &classRoomId, HttpCallback success, HttpCallback failure)
{
    const HttpParams body {
        {QStringLiteral("userCode"), userCode}, {QStringLiteral("classRoomId"), classRoomId}};
    direct(baseURL() + QStringLiteral("live/agora/createRtcTokenAndUserInfo"), HttpMethod::POST,
        ParameterEncoding::JSON, body)
        ->responseJSON(
            whenSuccessful("createRtcToken", success, failure, [](const QJsonValue &reply) {
                const QJsonValue token
                    = member(member(reply, QStringLiteral("data")), QStringLiteral("token"));
                // A reply that says true but holds no text token still calls success, with an
                // empty text, so the caller has to check for that.
                return QVariant(HttpJson::text(token).value_or(QString()));
            }));
}
