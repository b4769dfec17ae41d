/*
 * Hosts a cloud-drive strip that fills the tab and opens picked records through CloudDriveOpening.
 * The strip is built on the first call of strip(), usually from showEvent, and kept from then on.
 */
#include "clouddrive/CloudDiskVC.h"

#include "clouddrive/CloudDriveOpening.h"

CloudDiskVC::CloudDiskVC(QWidget *parent)
    : BaseSubTabVC(parent)
{
}

CloudDriveStrip *CloudDiskVC::strip()
{
    if (!m_strip) {
        CloudDriveStrip::Options options;
        options.leftInset = 70;
        options.spinRefresh = true;
        options.failureNotices = true;
        options.pick = [](const QVariantMap &record) { CloudDriveOpening::openDriveFile(record); };
        m_strip = new CloudDriveStrip(std::move(options), this);
        // Resizes before this point skipped the missing strip, so it takes the current size here.
        // A child added to a visible widget stays hidden until shown.
        m_strip->setGeometry(rect());
        m_strip->show();
    }
    return m_strip;
}

void CloudDiskVC::showEvent(QShowEvent *event)
{
    BaseSubTabVC::showEvent(event);
    strip();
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
    if (m_strip)
        m_strip->setGeometry(rect());
}
