#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class ClassroomService;

// The device-check reports and device uploads the stand-in kept (in its
// database), for tests and for a look after a run.
namespace DeviceReports {

// Empty when the report has exactly the keys and JSON types of the device
// check's report; otherwise what is wrong with it.
QString problem(const QJsonObject &report);

// The accepted reports, oldest first.
QList<QJsonObject> stored(ClassroomService &service);

struct Upload
{
    QByteArray body;
    QByteArray contentType;
    QString fileName;
    QString userId;
};
// A device upload by the address the upload returned.
std::optional<Upload> upload(ClassroomService &service, const QString &address);

} // namespace DeviceReports
