// Why an exchange failed: the URL-loading codes and their texts.

#include "api/HttpHandler.h"

#include <QHash>
#include <QNetworkReply>

QString HttpResult::failureLine() const
{
    return failure ? failure->description : QString();
}

QString HttpRequest::networkErrorMessage(int code)
{
    static const QHash<int, const char *> suffixes = {
        {-1, " ErrorUnknown"},
        {-999, " ErrorCancelled"},
        {-1000, " ErrorBadURL"},
        {-1001, " ErrorTimedOut"},
        {-1002, " ErrorUnsupportedURL"},
        {-1003, " ErrorCannotFindHost"},
        {-1004, " ErrorCannotConnectToHost"},
        {-1005, " ErrorNetworkConnectionLost"},
        {-1006, " ErrorDNSLookupFailed"},
        {-1007, " ErrorHTTPTooManyRedirects"},
        {-1008, " ErrorResourceUnavailable"},
        {-1009, " 网络已断开"},
        {-1010, " ErrorRedirectToNonExistentLocation"},
        {-1011, " ErrorBadServerResponse"},
        {-1012, " ErrorUserCancelledAuthentication"},
        {-1013, " ErrorUserAuthenticationRequired"},
        {-1014, " ErrorZeroByteResource"},
        {-1015, " ErrorCannotDecodeRawData"},
        {-1016, " ErrorCannotDecodeContentData"},
        {-1017, " ErrorCannotParseResponse"},
        {-1018, " ErrorInternationalRoamingOff"},
        {-1019, " ErrorCallIsActive"},
        {-1020, " ErrorDataNotAllowed"},
        {-1021, " ErrorRequestBodyStreamExhausted"},
        {-1100, " ErrorFileDoesNotExist"},
        {-1103, " ErrorDataLengthExceedsMaximum"},
        {-1202, " ErrorServerCertificateUntrusted"},
        {-1203, " ErrorServerCertificateHasUnknownRoot"},
        {-1204, " ErrorServerCertificateNotYetValid"},
        {-1205, " ErrorClientCertificateRejected"},
        {-1206, " ErrorClientCertificateRequired"},
        {-2000, " ErrorCannotLoadFromNetwork"},
    };
    const auto it = suffixes.constFind(code);
    QString text = QString::number(code);
    if (it != suffixes.cend())
        text += QString::fromUtf8(it.value());
    return text;
}

int HttpRequest::urlErrorCode(int qtNetworkError, bool timedOut)
{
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
        return -1;
    }
}
