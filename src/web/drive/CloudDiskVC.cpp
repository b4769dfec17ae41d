/*
 * Hosts the shared cloud-drive strip as a tab: the constructor sets its options and size, and each
 * resize passes the tab's new area on.
 */
#include "web/drive/CloudDiskVC.h"

#include "web/drive/CloudDriveOpening.h"

CloudDiskVC::CloudDiskVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
    CloudDriveStrip::Options options;
    options.leftInset = 70;
    options.spinRefresh = true;
    options.failureNotices = true;
    options.pick = [](const QVariantMap &record) { CloudDriveOpening::openDriveFile(record); };
    m_strip = new CloudDriveStrip(std::move(options), this);
    m_strip->setGeometry(rect());
}

QString CloudDiskVC::resourceAddress()
{
    return CloudDriveStrip::pageAddress(QStringLiteral("resource"), QString());
}

QString CloudDiskVC::reportAddress()
{
    return CloudDriveStrip::pageAddress(QStringLiteral("report"), QString());
}

void CloudDiskVC::resizeEvent(QResizeEvent *event)
{
    BaseSubTabVC::resizeEvent(event);
    // No layout manages the strip, so it would keep its old size without this.
    m_strip->setGeometry(rect());
}
