// The service's addresses, and the query items added to them.

#include "api/HttpHandler.h"

#include "core/ServiceEndpoints.h"

// The hosts come from ServiceEndpoints; the paths are the service's.
QString HttpRequest::baseURL() const
{
    // The base ends with a slash, so the paths below are joined without a leading one; a new path
    // written as "/x" would give a doubled slash.
    return ServiceEndpoints::apiBase();
}
QString HttpRequest::timerURL() const
{
    // This address already carries a query, so a further item has to be joined with "&";
    // withQueryItem sees the "?" and does that.
    return baseURL() + QStringLiteral("tools/timer.html?role=teacher");
}
QString HttpRequest::lectureImgURL() const
{
    return baseURL() + QStringLiteral("html2image/");
}
QString HttpRequest::lecturePreviewURL() const
{
    // The closing "?" is part of the address: items can be appended straight away, and
    // withQueryItem adds no second "?" after it.
    return baseURL() + QStringLiteral("teacherplatform/lecture/lecture/online/view_lecture?");
}
QString HttpRequest::paperPreviewURL() const
{
    return ServiceEndpoints::makerWebBase() + QStringLiteral("print?");
}
QString HttpRequest::homeworkDataURL() const
{
    return baseURL() + QStringLiteral("live/homework/getLesson/");
}
QString HttpRequest::lasthomeWorkURL() const
{
    return baseURL() + QStringLiteral("live/homework/getLastTimeLesson/");
}
QString HttpRequest::studyReportURL() const
{
    // The bare base, without a path; paperPreviewURL builds on the same base with "print?".
    return ServiceEndpoints::makerWebBase();
}
QString HttpRequest::diagnoseBasePicURL() const
{
    return ServiceEndpoints::apiHostPlainHttp() + QStringLiteral("html2image/diagnose?");
}
QString HttpRequest::cloudDriveBase() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive");
}
QString HttpRequest::webLectureBase() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/guidance");
}
QString HttpRequest::studyResources() const
{
    return ServiceEndpoints::lectureBase() + QStringLiteral("learnData");
}
QString HttpRequest::studyHubLearningMaterial() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/LearnDataList");
}
QString HttpRequest::studyHubQuestionNote() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/questionBook");
}
QString HttpRequest::studyHubQuestionDoSubject() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/DoSubject");
}
QString HttpRequest::studyHubArrangeImport() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("skydrive/ClassImport");
}
QString HttpRequest::studyHubFullLecture() const
{
    return ServiceEndpoints::clientWebBase() + QStringLiteral("teaching-learning/LongGuidance");
}
QString HttpRequest::studyHubFullPDF() const
{
    return ServiceEndpoints::officeViewerBase();
}
QString HttpRequest::pptBaseURL() const
{
    return ServiceEndpoints::officeViewerBase();
}
QString HttpRequest::monitorCourse() const
{
    return ServiceEndpoints::clientWebDevBase() + QStringLiteral("teaching-learning/MonitorClass?");
}

QString HttpRequest::tokenQueryKey()
{
    // The one place where the token's key is spelled; withToken takes it from here.
    return QStringLiteral("access_token");
}

// Appends one item and picks the separator from what the address already holds. "a/b" with key k
// and value 1 gives "a/b?k=1"; a second call with m and 2 gives "a/b?k=1&m=2". The item goes at
// the very end, so the address must not carry a "#" fragment.
QString HttpRequest::withQueryItem(const QString &address, const QString &key, const QString &value)
{
    QString out = address;
    // An address ending in "?" or "&" is ready for an item and gets no separator. Otherwise a "?"
    // anywhere in it means that a query has begun, and "&" follows.
    if (!out.endsWith(QLatin1Char('?')) && !out.endsWith(QLatin1Char('&')))
        out += out.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // Key and value are both encoded, so an "&" or "=" inside a value can't be read as the start
    // of another item. Callers pass plain text; text encoded beforehand would be encoded twice.
    return out + QString::fromLatin1(percentEncoded(key)) + QLatin1Char('=')
        + QString::fromLatin1(percentEncoded(value));
}

// The token is encoded like any other value and, being appended last, leaves the items already in
// the address as they are.
QString HttpRequest::withToken(const QString &address, const QString &token)
{
    return withQueryItem(address, tokenQueryKey(), token);
}
