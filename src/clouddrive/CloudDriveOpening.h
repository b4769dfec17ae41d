#pragma once

#include <QString>
#include <QVariantMap>

class LecturePreviewVC;

// How a cloud-drive file opens outside the classroom, from the drive tab's
// pages and from a chat's drive-file bubble alike: in a new web window's
// preview, by the record's kind. Records that open nothing leave no window.
//
// Main thread.
namespace CloudDriveOpening {

// Gives preview the record's page; false when the record opens nothing.
bool applyRecord(const QVariantMap &record, LecturePreviewVC &preview);
// A chat file known only by its download address.
bool applyAddress(const QString &address, LecturePreviewVC &preview);

// Open in a web window shown alone and centred; answer whether one opened.
bool openDriveFile(const QVariantMap &record);
bool openIMFileByURL(const QString &address);

} // namespace CloudDriveOpening
