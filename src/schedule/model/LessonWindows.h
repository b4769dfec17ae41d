#pragma once

#include "api/ScheduleDetailmodel.h"

#include <QString>
#include <QUrl>
#include <functional>

// What a lesson action opens in a preview window.
struct PreviewRequest
{
    enum class Kind {
        Empty, // the window opens without content
        Courseware, // `value` is the course id
        Paper, // `value` is the paper id
        Document, // `value` is the file address
        Audio,
        Video,
        StudyResources, // `lesson` and `value` (the student id)
        StudyReport, // `value` is the lesson's id; `push`: the study report, else the check report
    };
    Kind kind = Kind::Empty;
    QString value;
    QString title;
    ScheduleDetailmodelPtr lesson;
    bool push = false;
    // False: the window is shown where it was made instead of centred.
    bool centred = true;
};

// The windows the lesson actions open belong to the courseware and player
// subsystems and the desktop: the program installs them. Until then the
// preview and the player write a console line.
//
// Main thread.
namespace LessonWindows {

using Preview = std::function<void(const PreviewRequest &)>;
using Player = std::function<void(const QString &path, const QString &title)>;
// Answers whether the desktop took the address (false: no web browser).
using Browser = std::function<bool(const QUrl &)>;
void setPreview(Preview preview);
void setPlayer(Player player);
void setBrowser(Browser browser);

void openPreview(const PreviewRequest &request);
void play(const QString &path, const QString &title);
// What became of an address given to the browser.
enum class Browsing {
    refused, // not a web address: never handed on
    opened,
    failed, // the desktop could not open it
};
// Opens a web address in the default browser: only http and https, so a
// lesson's data can never start a local program or open a local file.
Browsing openInBrowser(const QString &text);
bool isWebAddress(const QString &text);

} // namespace LessonWindows
