// Why an exchange failed: the URL-loading codes and their texts.

#include "api/HttpHandler.h"

#include <QHash>
#include <QNetworkReply>

QString HttpResult::failureLine() const
{
    // Without a failure the line is empty, so it can be logged without a check first.
    return failure ? failure->description : QString();
}

// Tells whether the service may already have acted on a request that got no answer. A timeout
// (-1001) or a dropped connection (-1005) counts as possibly arrived, as does any code not listed
// here.
bool HttpNoAnswer::mayHaveArrived() const
{
    // Refused, no such host, no network: nothing was sent.
    return code != -1004 && code != -1003 && code != -1006 && code != -1009;
}

// Wraps the failure in its own type, so that isNoAnswer can tell it from an ordinary text, while
// toString() on the variant still gives the reason. A timeout, for example, carries code -1001 and
// the reason "-1001 请求超时。". The static makes the converter register once; Qt refuses a second
// registration for the same pair of types.
QVariant HttpRequest::noAnswer(const HttpResult &result)
{
    // Callers that only show the value read the reason.
    static const bool asText = QMetaType::registerConverter<HttpNoAnswer, QString>(
        [](const HttpNoAnswer &n) { return n.reason; });
    Q_UNUSED(asText);
    HttpNoAnswer n;
    // Without a system error code, the code and reason keep the defaults of HttpNoAnswer.
    if (result.failure && result.failure->systemErrorCode) {
        n.code = *result.failure->systemErrorCode;
        n.reason = networkErrorMessage(n.code);
    }
    return QVariant::fromValue(n);
}

bool HttpRequest::isNoAnswer(const QVariant &failure)
{
    // The exact type is compared, so a plain text with the same words is not taken for a missing
    // answer.
    return failure.metaType() == QMetaType::fromType<HttpNoAnswer>();
}

QString HttpRequest::networkErrorMessage(int code)
{
    // What the teacher reads after the code: what went wrong, in words, never
    // the name of the error in the loading layer.
    static const QHash<int, const char *> suffixes = {
        {-1, " 未知错误。"},
        {-999, " 已取消。"},
        {-1000, " 网址无效。"},
        {-1001, " 请求超时。"},
        {-1002, " 不支持的网址。"},
        {-1003, " 未能找到使用指定主机名的服务器。"},
        {-1004, " 未能连接到服务器。"},
        {-1005, " 网络连接已中断。"},
        {-1006, " 域名解析失败。"},
        {-1007, " 重定向次数过多。"},
        {-1008, " 资源不可用。"},
        {-1009, " 网络已断开"},
        {-1010, " 重定向到了不存在的位置。"},
        {-1011, " 服务器响应错误。"},
        {-1012, " 用户已取消认证。"},
        {-1013, " 需要用户认证。"},
        {-1014, " 资源为空。"},
        {-1015, " 无法解码原始数据。"},
        {-1016, " 无法解码内容数据。"},
        {-1017, " 无法解析服务器的响应。"},
        {-1018, " 国际漫游已关闭。"},
        {-1019, " 正在通话中。"},
        {-1020, " 不允许使用数据连接。"},
        {-1021, " 请求正文已读完。"},
        {-1100, " 文件不存在。"},
        {-1103, " 数据长度超出上限。"},
        {-1202, " 此服务器的证书无效。"},
        {-1203, " 此服务器的证书由未知的颁发机构签名。"},
        {-1204, " 此服务器的证书尚未生效。"},
        {-1205, " 服务器未接受客户端证书。"},
        {-1206, " 服务器要求客户端证书。"},
        {-2000, " 无法从网络载入。"},
    };
    // The number is written in any case and the text is added when the table has one. Each text
    // brings its own leading blank, so -1004 gives "-1004 未能连接到服务器。" and an unlisted -3000 gives
    // just "-3000".
    const auto it = suffixes.constFind(code);
    QString text = QString::number(code);
    if (it != suffixes.cend())
        text += QString::fromUtf8(it.value());
    return text;
}

// Translates a Qt network error into the codes that networkErrorMessage and mayHaveArrived work
// with. A code added here needs a text in that table, and a decision in mayHaveArrived on whether
// the request can have reached the service.
int HttpRequest::urlErrorCode(int qtNetworkError, bool timedOut)
{
    // The timeout flag is read before the Qt error, because a reply that is aborted reports
    // OperationCanceledError and would otherwise be shown as cancelled (-999).
    if (timedOut)
        return -1001;
    switch (QNetworkReply::NetworkError(qtNetworkError)) {
    case QNetworkReply::NoError:
        return 0;
    case QNetworkReply::ConnectionRefusedError:
        return -1004;
    case QNetworkReply::RemoteHostClosedError:
        return -1005;
    case QNetworkReply::HostNotFoundError:
        return -1003;
    case QNetworkReply::TimeoutError:
        return -1001;
    case QNetworkReply::OperationCanceledError:
        return -999;
    case QNetworkReply::SslHandshakeFailedError:
        return -1202;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return -1009;
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return -1020;
    case QNetworkReply::TooManyRedirectsError:
        return -1007;
    case QNetworkReply::InsecureRedirectError:
        return -1010;
    // Proxy errors share the codes of their direct counterparts, so a refused proxy reads as -1004
    // and mayHaveArrived answers false for it as well.
    case QNetworkReply::ProxyConnectionRefusedError:
        return -1004;
    case QNetworkReply::ProxyConnectionClosedError:
        return -1005;
    case QNetworkReply::ProxyNotFoundError:
        return -1003;
    case QNetworkReply::ProxyTimeoutError:
        return -1001;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return -1013;
    case QNetworkReply::ProtocolUnknownError:
        return -1002;
    case QNetworkReply::ProtocolInvalidOperationError:
        return -1000;
    case QNetworkReply::ContentReSendError:
        return -1021;
    case QNetworkReply::ProtocolFailure:
        return -1017;
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::UnknownServerError:
        return -1011;
    default:
        // Errors without a counterpart share the code of the unknown error, which mayHaveArrived
        // counts as possibly arrived.
        return -1;
    }
}
