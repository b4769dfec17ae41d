#pragma once

#include "api/HttpHandler.h"

#include <QJsonArray>
#include <QVariant>

// What the contacts pages share of their requests.
namespace ContactRequests {

// A reply's list: the request layer hands the contact lists as parsed JSON.
QJsonArray jsonList(const QVariant &reply);
// The parameters of a department's (or campus's) teachers: "subSchoolId"
// for the role "2", else "departmentId"; 300 per page.
HttpParams teacherListParams(const QString &nodeId, int page);
// Whether the signed-in user's token and organisation are stored (as text):
// the lists switch tabs only then.
bool signedInToOrg();

} // namespace ContactRequests
