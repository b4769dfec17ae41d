/*
 * Translates between the contacts pages and the request layer: replies become JSON arrays, and
 * stored preferences become request parameters or a yes-or-no on being signed in.
 */
#include "contacts/ContactRequests.h"

#include "core/Preferences.h"

namespace ContactRequests {

QJsonArray jsonList(const QVariant &reply)
{
    if (reply.typeId() == QMetaType::QJsonArray)
        return reply.toJsonArray();
    // A reply that is no list, a null one included, ends up as an empty array.
    return QJsonArray::fromVariantList(reply.toList());
}

HttpParams teacherListParams(const QString &nodeId, int page)
{
    auto &prefs = Preferences::shared();
    const QVariant role = prefs.value(PrefKeys::loginUserType);
    // A role not stored as text counts as "2": a stored number 3 still sends "2" with
    // "subSchoolId", while the text "3" sends "departmentId".
    const QString roleText
        = role.typeId() == QMetaType::QString ? role.toString() : QStringLiteral("2");
    HttpParams params {
        {roleText == QLatin1String("2") ? QStringLiteral("subSchoolId")
                                        : QStringLiteral("departmentId"),
            nodeId},
        {QStringLiteral("size"), 300},
        {QStringLiteral("userType"), roleText},
        {QStringLiteral("page"), page},
        {QStringLiteral("isShowSubDepartment"), false},
    };
    const QVariant orgId = prefs.value(PrefKeys::orgId);
    // Without a stored organisation the key is left out altogether.
    if (orgId.isValid())
        params.insert(QStringLiteral("orgId"), orgId);
    return params;
}

bool signedInToOrg()
{
    const auto storedAsText = [](const QString &key) {
        return Preferences::shared().value(key).typeId() == QMetaType::QString;
    };
    return storedAsText(PrefKeys::userToken) && storedAsText(PrefKeys::orgId);
}

} // namespace ContactRequests
