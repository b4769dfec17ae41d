// Material of the lesson in progress: the arrangement's teaching files, a
// student's homework report and a question's attachments. Every reply first
// hides the loading overlay the classroom showed.

#include "api/HttpHandler.h"
#include "api/RequestFamilySupport.h"

using namespace RequestFamily;

namespace {

const QString kAttachmentFailed = QStringLiteral("附件数据加载失败");

// A reply whose "data" list is the answer: the overlay goes first, then the
// list to success; a failed exchange (with what went wrong), another reply
// or no success callback (with nothing) to failure.
HttpTask::Handler listReply(
    const char *operation, bool nonEmpty, HttpCallback success, HttpCallback failure)
{
    return [operation, nonEmpty, success, failure](const HttpResult &result) {
        HttpRequest::dismissLoading();
        if (result.isFailure()) {
            logFailure(operation, result);
            const QVariant reason = failureDescription(result);
            HttpRequest::call(
                failure, reason.isValid() ? reason : QVariant(QStringLiteral("请求失败")));
            return;
        }
        const auto list = dataList(replyJson(result), nonEmpty);
        if (list && success)
            success(*list);
        else
            HttpRequest::call(failure);
    };
}

} // namespace

void HttpRequest::getTeachFileList(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    // The token goes in the address as well: without one nothing can be asked.
    const std::optional<QString> token
        = requireStored(Stored::Token, "getTeachFileList", failure, {.hideOverlay = true});
    if (!token)
        return;
    const QString address = withQueryItem(
        withToken(
            baseURL() + QStringLiteral("ravoraziv/api/v1/live/arrangement/teachFileList/"), *token),
        QStringLiteral("arrangementId"), params.value(QStringLiteral("arrangementId")).toString());

    request(address, HttpMethod::GET)
        ->responseData(
            listReply("getTeachFileList", false, std::move(success), std::move(failure)));
}

void HttpRequest::getStudentReport(
    const HttpParams &params, HttpCallback success, HttpCallback failure)
{
    request(baseURL() + QStringLiteral("live/homework/studentReport/get"), HttpMethod::GET,
        ParameterEncoding::URL, params)
        ->responseData(listReply("getStudentReport", true, std::move(success), std::move(failure)));
}

void HttpRequest::getSubjectAttachment(
    const QString &questionId, HttpCallback success, HttpCallback failure)
{
    const std::optional<QString> token
        = requireStored(Stored::Token, "getSubjectAttachment", failure, {.hideOverlay = true});
    if (!token)
        return;
    const QString address
        = withQueryItem(withToken(baseURL() + QStringLiteral("live/subject/attachment"), *token),
            QStringLiteral("subjectId"), questionId);

    request(address, HttpMethod::GET)->responseData([success, failure](const HttpResult &result) {
        dismissLoading();
        if (result.isFailure()) {
            logFailure("getSubjectAttachment", result);
            showNotice(QStringLiteral("请求附件失败"));
            call(failure);
            return;
        }
        const QJsonValue reply = replyJson(result);
        if (const auto list = dataList(reply, true)) {
            if (success) {
                success(*list);
                return;
            }
            showNotice(
                nonEmptyText(member(reply, QStringLiteral("msg"))).value_or(kAttachmentFailed));
            call(failure);
            return;
        }
        showNotice(
            nonEmptyText(member(reply, QStringLiteral("message"))).value_or(kAttachmentFailed));
        call(failure);
    });
}
