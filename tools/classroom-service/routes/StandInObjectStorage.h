#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class ClassroomService;

// The stand-in's object storage: the temporary credentials it issues and the
// objects that signed puts stored. Tests read it through objectStorageOf().
//
// Main thread.
class StandInObjectStorage : public QObject
{
    Q_OBJECT
public:
    struct StoredObject
    {
        QByteArray body;
        QByteArray contentType;
    };

    explicit StandInObjectStorage(QObject *parent);

    const QString bucketName = QStringLiteral("taliro-teacher-logs");
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;

    // "bucket/key" -> object
    QHash<QString, StoredObject> objects;
    QString lastRejection;
};

StandInObjectStorage &objectStorageOf(ClassroomService &service);
