#pragma once

#include "api/ClassroomLayoutTypes.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// One optional value of any kind (a text, a list, a map, a JSON value, or
// nothing: an invalid QVariant). Every request operation takes a success and a
// failure callback in this order; either may be empty, and at most one runs.
using HttpCallback = std::function<void(const QVariant &value)>;

// The parameter map of a request: text keys, values of any JSON kind.
using HttpParams = QVariantMap;
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

enum class HttpMethod { GET, POST };

// URL: GET parameters go into the query, POST parameters form an
// "application/x-www-form-urlencoded" body. JSON: the map is the body.
enum class ParameterEncoding { URL, JSON };

// The upload content types.
enum class MimeType {
    TextPlain = 0,
    TextHtml,
    XhtmlXml,
    ImageGif,
    ImageJpeg,
    ImagePng,
    VideoMpeg,
    OctetStream,
    Pdf,
    MsWord,
    Rfc822,
    MultipartAlternative,
    FormUrlEncoded,
    MultipartFormData,
    AudioAmr,
    AudioWav,
    AudioMpeg,
};

// Why an exchange failed. `code` is the failure's own code; a network failure
// also carries the URL-loading code of the underlying system error, a reply
// that could not be read (kind J, not JSON) carries none.
struct HttpFailure
{
    int code = 0;
    std::optional<int> systemErrorCode;
    QString description; // for the console only: it may hold the address
};

// What a reply handler receives: either a failure or the body.
struct HttpResult
{
    std::optional<HttpFailure> failure;
    int statusCode = 0; // HTTP status; never decides success
    QByteArray data; // the raw body
    QJsonValue value; // kind J: the parsed body (fragments allowed)

    bool isFailure() const { return failure.has_value(); }
    // No HTTP answer came (a time-out, a connection refused or lost): unlike
    // an error status or a refusal in the body, the service may have acted.
    bool unanswered() const
    {
        return failure && (failure->systemErrorCode.has_value() || statusCode == 0);
    }
    // "<description>" of the failure, for the one console line a handler writes.
    QString failureLine() const;
};

// What a failure callback receives when no HTTP answer came: the outcome is
// not known, and a caller tells it as such ("…待确认") and learns it. Any other
// failure value is the service's answer (its words or the operation's
// refusal text). Shown as text, it reads as the network's reason.
struct HttpNoAnswer
{
    int code = 0; // the URL-loading code: -1001 timed out, -1004 refused…
    QString reason; // "-1001 请求超时。"

    // The request may have reached the service: it timed out or the
    // connection went while waiting, unlike a service refusing to connect.
    bool mayHaveArrived() const;
};
Q_DECLARE_METATYPE(HttpNoAnswer)

// One request on the shared session. Reply handlers run on the main thread
// in the order of registration, once the exchange has ended; a handler
// registered after that runs on the next turn of the event loop.
class HttpTask : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpResult &)>;

    // Kind D: the raw body; the handler parses it itself.
    HttpTask *responseData(Handler handler);
    // Kind J: the body parsed as JSON (top-level fragments allowed); a body
    // that is not JSON arrives as a failure without a system error.
    HttpTask *responseJSON(Handler handler);

    // Drops the reply: no handler runs afterwards.
    void cancel();

private:
    friend class HttpRequest;
    enum class Kind { Data, Json };
    struct Entry
    {
        Kind kind;
        Handler handler;
    };

    HttpTask(QNetworkReply *reply, int timeoutMs, QObject *parent);
    void addHandler(Kind kind, Handler handler);
    void finish();
    static void run(const Entry &entry, const HttpResult &result, const QString &url);

    QPointer<QNetworkReply> m_reply;
    QTimer *m_timeout = nullptr;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_finished = false;
    HttpResult m_result; // kind D view
    QString m_url;
    QList<Entry> m_entries;
    QPointer<QObject> m_loadingView; // whose loading box the request serves
};

// The client of the service's HTTP API.
//
// Main thread: every operation is called there and every callback runs there.
class HttpRequest
{
public:
    static HttpRequest &shared();

    // Holds a caller weakly: the returned callback does nothing once `owner`
    // is destroyed (a page closed while its request was in flight).
    template<class Fn> static HttpCallback guarded(QObject *owner, Fn fn)
    {
        QPointer<QObject> weak(owner);
        return [weak, fn = std::move(fn)](const QVariant &v) {
            if (weak)
                fn(v);
        };
    }

    // The failure value of an exchange that got no HTTP answer, and whether a
    // failure value is one.
    static QVariant noAnswer(const HttpResult &result);
    static bool isNoAnswer(const QVariant &failure);

    // Calls a possibly empty callback.
    static void call(const HttpCallback &cb, const QVariant &value = QVariant())
    {
        if (cb)
            cb(value);
    }

    // --- Sessions, requests, uploads (HttpRequest_Tasks.cpp) -------------
    // How the request layer reaches the user interface without linking
    // widgets: the application installs these at start-up. Empty hooks do
    // nothing (tests install recording ones).
    struct UiHooks
    {
        // A short notice in the key window, if there is one.
        std::function<void(const QString &text)> showNotice;
        // Hides the loading box shown over `view`, the view a request was
        // sent for (null: none; other views' boxes stay).
        std::function<void(QObject *view)> dismissLoading;
    };
    static void setUiHooks(UiHooks hooks);
    static void showNotice(const QString &text);
    // Requests started while one lives show no network notice: a read a page
    // asks again by itself while its failure is on the page already.
    class QuietScope
    {
    public:
        QuietScope();
        ~QuietScope();
        QuietScope(const QuietScope &) = delete;
        QuietScope &operator=(const QuietScope &) = delete;
    };
    // Requests sent while one lives serve the loading box shown over `view`:
    // their replies take down that box and no other. A request sent while
    // another one's reply is handled serves that one's box.
    class LoadingScope
    {
    public:
        explicit LoadingScope(QObject *view);
        ~LoadingScope();
        LoadingScope(const LoadingScope &) = delete;
        LoadingScope &operator=(const LoadingScope &) = delete;

    private:
        QPointer<QObject> m_previous;
    };
    // Hides the loading box of the request whose reply is being handled, or
    // of the LoadingScope requests are being sent in.
    static void dismissLoading();

    // The shared session: cookies kept and sent, 15 s time-out.
    static QNetworkAccessManager *session();
    static int requestTimeoutMs();
    // Uploads and hand-made JSON posts: a session of their own, 60 s.
    static QNetworkAccessManager *uploadSession();
    static int uploadTimeoutMs();
    // Tests: shorten both time-outs (0 restores the defaults).
    static void setTimeoutsForTesting(int requestMs, int uploadMs);
    // Tests: requests whose address has the path `path` (a trailing '*'
    // takes every path it starts) time out after `ms`, others keep theirs;
    // an empty path ends it.
    static void setPathTimeoutForTesting(const QString &path, int ms);

    // The common request: adds the stored token and user id (overriding the
    // caller's), and shows the network notice when the exchange fails with a
    // system error. The caller registers its handler on the returned task.
    HttpTask *request(const QString &address, HttpMethod method,
        ParameterEncoding encoding = ParameterEncoding::URL, const HttpParams &params = {},
        const HttpHeaders &headers = {});

    // A direct request on the shared session: nothing added, no notice.
    HttpTask *direct(const QString &address, HttpMethod method,
        ParameterEncoding encoding = ParameterEncoding::URL, const HttpParams &params = {},
        const HttpHeaders &headers = {});

    // Multipart upload of one file (part "file"). The completion receives
    // the reply's "data" text; failure (optional) receives a short reason
    // when nothing could be sent or the reply carries no "data" text.
    void uploadMultipart(const QString &fileAddress, const QString &targetAddress,
        const QString &contentType, std::function<void(const QString &)> completion,
        HttpCallback failure = {});
    void uploadMultipartFile(const QByteArray &bytes, const QString &fileName,
        const QString &targetAddress, MimeType mimeType,
        std::function<void(const QString &)> completion, HttpCallback failure = {});

    // A hand-made JSON post (pretty-printed body, explicit Content-Length) on
    // the upload session. `done` receives the raw body, `failure` a failed
    // exchange with the network's reason as text; nothing is sent and
    // nothing called when the map holds a value that is not valid JSON.
    // Returns whether the request was sent.
    // `serialisationError` starts the console line of a map that is not JSON.
    // `untilAnswered`: no time-out; the answer is waited for however late.
    bool postJSON(const QString &address, const HttpParams &params,
        std::function<void(const QByteArray &body)> done, HttpCallback failure = {},
        const QString &serialisationError = QStringLiteral("图片传参错误"),
        bool untilAnswered = false);

    // Renders a page on the server: {"infor": params, "data": reply bytes}.
    void postRenderImage(
        const HttpParams &params, HttpCallback completion = {}, HttpCallback failure = {});

    // --- Addresses (HttpRequest_Addresses.cpp) ---------------------------
    // Base addresses; every API path is appended to baseURL().
    QString timerURL() const;
    QString baseURL() const;
    QString lectureImgURL() const;
    QString lecturePreviewURL() const;
    QString paperPreviewURL() const;
    QString homeworkDataURL() const;
    QString lasthomeWorkURL() const;
    QString studyReportURL() const;
    QString diagnoseBasePicURL() const;
    QString cloudDriveBase() const;
    QString webLectureBase() const;
    QString studyResources() const;
    QString studyHubLearningMaterial() const;
    QString studyHubQuestionNote() const;
    QString studyHubQuestionDoSubject() const;
    QString studyHubArrangeImport() const;
    QString studyHubFullLecture() const;
    QString studyHubFullPDF() const;
    QString pptBaseURL() const;
    QString monitorCourse() const;

    // The query item that carries the access token.
    static QString tokenQueryKey();
    // `address` with key=value added to its query, both percent-encoded: after
    // "?" when it has no query, after "&" when it has one, as it stands when
    // it already ends in "?" or "&".
    static QString withQueryItem(const QString &address, const QString &key, const QString &value);
    // `address` with the access token as its next query item.
    static QString withToken(const QString &address, const QString &token);

    // --- Encoding (HttpRequest_Encoding.cpp) -----------------------------
    // Encoding pieces, exposed for the request families and their tests.
    // Percent-encodes everything but letters, digits and "-._~" (and "/" and
    // "?" in query values as the service's client always did).
    static QByteArray percentEncoded(const QString &text);
    // An id spliced into a path: every reserved character encoded, so a valid
    // id gives its own bytes and a hostile one cannot change the path.
    static QString pathSegment(const QString &id);
    // key=value pairs sorted by key, "&"-joined; flags as 1/0; lists as
    // key[]=v, maps as key[sub]=v.
    static QByteArray queryString(const HttpParams &params);
    // The multipart body of one part, byte for byte.
    static QByteArray multipartBody(const QByteArray &boundary, const QString &partName,
        const QString &fileName, const QString &contentType, const QByteArray &bytes);
    static QString mimeTypeText(MimeType type);
    // The local path of a file address: a "file:" URL or a plain path.
    static QString localFilePath(const QString &fileAddress);
    // JSON value of a reply body; fragments allowed. Undefined when not JSON.
    static QJsonValue parseJson(const QByteArray &body);
    // Whether every value is something JSON can carry (no NaN, no other objects).
    static bool isValidJson(const QVariant &value);

    // --- Errors (HttpRequest_Errors.cpp) ---------------------------------
    // "<code> <meaning>" of a URL-loading code ("-1009 网络已断开").
    static QString networkErrorMessage(int code);
    // Maps a Qt network error to the URL-loading code.
    static int urlErrorCode(int qtNetworkError, bool timedOut);

    // --- Login, password and IM signature (HttpRequest_Login.cpp) ---------
    // Keys of the OAuth client credentials in the preferences.
    static const QString oauthClientIdKey;
    static const QString oauthClientSecretKey;
    static QString oauthClientId();
    static QString oauthClientSecret();

    void liveLogin(const QString &roleCode, const QString &userName, const QString &password,
        HttpCallback success = {}, HttpCallback failure = {});
    void requestLoginToken(bool byMobile, const QString &accountOrMobile,
        const QString &passwordOrCode, HttpCallback success = {}, HttpCallback failure = {});
    void sendSmsCode(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void changePassword(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    // Fetches the IM signature, then logs the IM service out and in again.
    // The callbacks (optional) tell whether a signature arrived.
    void getIMUserSig(HttpCallback success = {}, HttpCallback failure = {});
    // Logs in to IM with the stored user id and signature; a signature the
    // service refuses (expired, or one it no longer knows) is replaced by a
    // fresh one from getIMUserSig, once per signature that last worked.
    void loginIM();
    void saveLiveLoginUser(const QJsonValue &reply);
    void saveLoginUser(const QJsonValue &data);

    // --- Profile, avatar and version file (HttpRequest_Profile.cpp) -------
    void getHeadImageUrl(HttpCallback success = {}, HttpCallback failure = {});
    void getQiniuToken(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void setHeadImageUrl(
        const QString &objectKey, HttpCallback success = {}, HttpCallback failure = {});
    // The published version file: the object as a map, or nothing.
    static void fetchVersionFile(HttpCallback completion);
    // The version file's address at a given time (seconds since 1970).
    static QString versionFileAddress(double secondsSince1970);

    // --- Lessons and classroom entry (HttpRequest_Lessons.cpp) -------------
    // failure: nothing when the service says there is no replay; a text
    // (why) when it could not be asked.
    void getVideoUrl(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    // params: "date" ("yyyy-MM", required), "lumoraFlag" (optional number).
    void getMonthArrangementCount(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    // params: "from", "to" ("yyyy-MM-dd", required), "pageNo".
    void getTeacherArrangements(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    // Stores the media signature under "kTXYSigId" before success. Failure
    // gets nothing when the network failed or the reply was not one of a
    // signature; the cause when the network answered: "userId为空" (no user
    // to ask for), "sig为空" (a signature reply without one).
    void getUserSig(HttpCallback success = {}, HttpCallback failure = {});
    // The failure callback every caller of getUserSig passes: hides the
    // overlay and tells the user the network failed, or, when it answered,
    // that entering the classroom failed (enterRoomFailText).
    static HttpCallback userSigDefaultFailure();
    // "哎呀，进入课室失败了，请重新加载（" + cause + ")": the classroom's
    // mask and the entry's notices alike.
    static QString enterRoomFailText(const QString &cause);
    static void dismissLoadingAndCallBack(HttpCallback callback = {});
    void enterClassroom(const std::optional<QString> &arrangementId, HttpCallback success,
        HttpCallback failure = {});
    void getPushUrl(const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getHomeworkLesson(
        const QString &lessonId, HttpCallback success = {}, HttpCallback failure = {});
    void getLastHomeworkLesson(
        const QString &lessonId, HttpCallback success = {}, HttpCallback failure = {});
    void updateChannel(bool useTRTC, const QString &arrangementId, HttpCallback success = {},
        HttpCallback failure = {});
    void createRtcToken(qint64 userCode, const QString &classRoomId, HttpCallback success = {},
        HttpCallback failure = {});

    // --- Teaching files, homework, attachments (HttpRequest_Teaching.cpp) --
    // The two lists' failure gets what went wrong when the exchange failed,
    // nothing when the service answered without a list (or an empty one
    // for the report).
    void getTeachFileList(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getStudentReport(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getSubjectAttachment(
        const QString &questionId, HttpCallback success = {}, HttpCallback failure = {});

    // --- Temporary classroom (HttpRequest_TempClass.cpp) -------------------
    void getTempClassroom(HttpCallback success = {}, HttpCallback failure = {});
    void refreshTempClassroom(HttpCallback success = {}, HttpCallback failure = {});
    void getTempClassroomInfo(
        const QString &inviteCode, HttpCallback success = {}, HttpCallback failure = {});
    void updateTempClassroomChannel(HttpCallback success = {}, HttpCallback failure = {});
    // The same with the channel chosen ("T" or "S"), not the current one.
    void updateTempClassroomChannel(
        const QString &channelKey, HttpCallback success, HttpCallback failure);

    // --- Contacts, class groups, IM accounts, error book (HttpRequest_Contacts.cpp)
    // The student and colleague lists hand their "data" as a QJsonArray.
    void getStudentsOfTeacher(HttpCallback success = {}, HttpCallback failure = {});
    void getOrgStructure(HttpCallback success = {}, HttpCallback failure = {});
    void getTeacherList(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void searchTeacherByName(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getClassCoursePage(int pageNo, int pageSize, const std::optional<QString> &className,
        HttpCallback success = {}, HttpCallback failure = {});
    void getClassCourseMembers(const QString &classCourseId, int pageNo, int pageSize,
        HttpCallback success = {}, HttpCallback failure = {});
    void getStudentDetail(
        const QString &studentId, HttpCallback success = {}, HttpCallback failure = {});
    void getStudentClassHistory(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getIMGroupByClassCourse(
        const QString &classCourseId, HttpCallback success = {}, HttpCallback failure = {});
    void getIMGroupByArrangement(
        const QString &arrangementId, HttpCallback success = {}, HttpCallback failure = {});
    // A service that never answered (time-out, connection lost) may have
    // imported them all the same: failure gets noAnswer then.
    void importClassGroupToIM(const std::optional<QString> &classCourseId,
        const QStringList &userIds, const std::optional<QString> &groupId,
        HttpCallback success = {}, HttpCallback failure = {});
    // completion receives true once the service took the accounts; failure
    // (optional, nothing) lets a caller stop waiting when it did not.
    void importMultiAccount(
        const QStringList &userIds, HttpCallback completion, HttpCallback failure = {});
    void getErrorSubjectFilter(const QString &path, const HttpParams &params,
        HttpCallback success = {}, HttpCallback failure = {});
    void getErrorSubjectGradeCourses(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getErrorSubjectTypes(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});
    void getStudentErrorSubjects(
        const HttpParams &params, HttpCallback success = {}, HttpCallback failure = {});

    // --- Class mode and classroom settings (HttpRequest_ClassroomSettings.cpp)
    void updateClassMode(bool focus, const QString &arrangementId, HttpCallback success = {},
        HttpCallback failure = {});
    void getClassroomSetting(
        const QString &userId, HttpCallback success = {}, HttpCallback failure = {});
    void saveClassroomSetting(const QString &userId, CameraViewDockPosition dock, LogoLocation logo,
        bool cameraAreaShow, HttpCallback success = {}, HttpCallback failure = {});
    void getUserCodeDetail(
        const QString &userCode, HttpCallback success = {}, HttpCallback failure = {});

    // --- Device reports and uploads (HttpRequest_Device.cpp) -------------
    // The raw outcome of a report: the body, or (the body empty) the
    // failure: noAnswer when no answer came, another valid value otherwise.
    // `failure` is invalid when the service answered.
    using ReportCompletion = std::function<void(const QByteArray &body, const QVariant &failure)>;
    void saveDeviceStatus(const HttpParams &report, ReportCompletion completion = {});
    // Needs a stored token; without one nothing is sent or called. A report
    // that may have been stored is not asked again: there is no time-out,
    // its answer is waited for however late it comes.
    void uploadDeviceCheckReport(const HttpParams &report, ReportCompletion completion = {});
    // The object-storage credentials: success gets the "data" object as a map.
    // Needs a stored user id; without one nothing is sent or called.
    void getOssStsToken(HttpCallback success = {}, HttpCallback failure = {});
    // Uploads: `params` must hold "userId" (failure gets a reason otherwise);
    // completion gets the reply's "data" text, failure (optional) a reason.
    using UploadCompletion = std::function<void(const QString &data)>;
    void uploadImage(const QString &fileAddress, const QVariantMap &params,
        UploadCompletion completion, HttpCallback failure = {});
    void uploadDeviceImage(const QByteArray &bytes, const QVariantMap &params, MimeType mimeType,
        UploadCompletion completion, HttpCallback failure = {});
    void uploadDeviceFile(const QString &fileAddress, const QVariantMap &params, MimeType mimeType,
        UploadCompletion completion, HttpCallback failure = {});
    void uploadPasteImage(
        const QByteArray &bytes, UploadCompletion completion, HttpCallback failure = {});
    // The content type of an uploaded picture, from its file's suffix.
    static QString imageContentType(const QString &fileAddress);

private:
    HttpRequest() = default;
    // The signature getIMUserSig fetched, until a login with it succeeds:
    // refused as well, it is not replaced again in a loop.
    QString m_freshImSig;
    HttpTask *send(QNetworkAccessManager *nam, int timeoutMs, const QString &address,
        HttpMethod method, ParameterEncoding encoding, const HttpParams &params,
        const HttpHeaders &headers);
    void sendMultipart(const QByteArray &bytes, const QString &fileName,
        const QString &targetAddress, const QString &contentType,
        std::function<void(const QString &)> completion, HttpCallback failure);
};

// Small readers over reply JSON (HttpRequest_Encoding.cpp).
namespace HttpJson {
// "success" must be a JSON true; the text "true" is not.
bool isTrue(const QJsonValue &value);
// The value when it is a JSON text.
std::optional<QString> text(const QJsonValue &value);
// A JSON value as a QVariant for a callback (objects as maps, lists as lists).
QVariant toVariant(const QJsonValue &value);
} // namespace HttpJson
