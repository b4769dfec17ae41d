#include "messaging/input/ChatScreenshot.h"

#include "screenshot/SnipManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWidget>

namespace ChatScreenshot {

void capture(QObject *caller, bool hideWindows,
    std::function<void(const QString &file, double wHRatio)> done)
{
    auto finished = [done](const QImage &image) {
        if (image.isNull() || image.height() <= 0 || !done)
            return;
        const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("taliro-chat-shot-%1.png")
                                               .arg(QDateTime::currentMSecsSinceEpoch()));
        if (!image.save(path, "PNG"))
            return;
        done(path, double(image.width()) / image.height());
        QFile::remove(path);
    };
    SnipManager *snip = SnipManager::sharedInstance();
    if (!hideWindows) {
        snip->startCapture(caller, finished);
        return;
    }
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.append(w);
    snip->startCaptureWithHiddenWindows(shown, caller, finished);
}

} // namespace ChatScreenshot
