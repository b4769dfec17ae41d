#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

class SignallingStudent;
struct SignallingFrameData;

// A student's web courseware as its client would keep it: the web windows
// the room opened, with their address, the data handed to each page in
// order, frame and state; and the student's own page actions sent to the
// class. For tests and local runs.
//
// Lives on the student's thread.
class WebCoursewareFollower : public QObject
{
    Q_OBJECT
public:
    struct Window
    {
        QString cid;
        QString title;
        QString url; // the last address of the class, as sent
        QStringList data; // every data text, in arrival order
        QRectF frame; // percentages; zero until placed
        int status = 4; // 1 normal, 2 maximised, 4 open, 5 closed
        int openings = 0;
        int addressChanges = 0;
        int raises = 0;
    };

    explicit WebCoursewareFollower(SignallingStudent *student);

    // By window id (equal to the content id).
    const QHash<QString, Window> &windows() const { return m_windows; }
    // Every web-view control received, in order: "cid|url|data" with
    // absent fields empty and marked "-".
    const QStringList &controls() const { return m_controls; }

    // As the student's client sends them.
    void openWebCourseware(const QString &wid, const QString &title, const QString &url,
        const QString &data = QString());
    void sendPageData(const QString &cid, const QString &data);
    void sendAddress(const QString &cid, const QString &url);
    void place(const QString &wid, double x, double y, double w, double h);
    // 1 normal, 2 maximised, 5 closed.
    void setStatus(const QString &wid, int status);

private:
    void frameReceived(const SignallingFrameData &frame);
    QPointer<SignallingStudent> m_student;
    QHash<QString, Window> m_windows;
    QStringList m_controls;
};
