/*
 * Takes screenshots for the chat input and hands each over as a short-lived PNG file with its
 * width-to-height ratio. capture does the work through SnipManager; provideTo installs it as the
 * input's own screenshot action, and captureInto puts the shot straight into a given input.
 * makeToolPopup separately builds the small options popup.
 */
#include "messaging/input/ChatScreenshot.h"

#include "app/controls/ScreenShotToolView.h"
#include "app/shell/Global.h"
#include "messaging/input/ChatTextView.h"
#include "screenshot/SnipManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

namespace ChatScreenshot {

void capture(QObject *caller, bool hideWindows,
    std::function<void(const QString &file, double wHRatio)> done)
{
    auto finished = [done](const QImage &image) {
        // Without a usable image done is not called, so callers hear nothing of a shot that came
        // to nothing. The height check also guards the division below.
        if (image.isNull() || image.height() <= 0 || !done)
            return;
        const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("taliro-chat-shot-%1.png")
                                               .arg(QDateTime::currentMSecsSinceEpoch()));
        if (!image.save(path, "PNG"))
            return;
        done(path, double(image.width()) / image.height());
        // The file lives only as long as the done call, so the receiver must read or copy it
        // before returning.
        QFile::remove(path);
    };
    SnipManager *snip = SnipManager::sharedInstance();
    if (!hideWindows) {
        snip->startCapture(caller, finished);
        return;
    }
    QList<QWidget *> shown;
    // Lists only windows visible at this moment.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.append(w);
    snip->startCaptureWithHiddenWindows(shown, caller, finished);
}

void provideTo(ChatTextView *input, QObject *caller)
{
    QPointer<QObject> self(caller);
    input->startScreenshot = [self](std::function<void(const QString &file, double wHRatio)> done) {
        // The classroom setting is read at each shot, so a later change takes effect without
        // installing the action again.
        if (self)
            capture(self, !Global::shared().shotInClassRoom, std::move(done));
    };
}

void captureInto(ChatTextView *input, QObject *caller, bool hideWindows)
{
    // The input may be destroyed while the user is still selecting; the shot is then dropped.
    QPointer<ChatTextView> target(input);
    capture(caller, hideWindows, [target](const QString &file, double ratio) {
        if (target)
            target->insertScreenshot(file, ratio);
    });
}

ScreenShotToolView *makeToolPopup(QWidget *owner, ScreenShotDelegate *delegate, bool isScreenShot)
{
    auto *tool = new ScreenShotToolView(QRect(130, 30, 120, 60), owner);
    tool->isScreenShot = isScreenShot;
    tool->setupOptions();
    const QColor colour(0x46, 0x46, 0x4F);
    tool->setColors(colour, colour);
    tool->setFixedSize(120, 60);
    tool->delegate = delegate;
    // Handed back hidden; showing it is up to the caller.
    tool->hide();
    return tool;
}

} // namespace ChatScreenshot
