/*
 * Keeps a picture of the room's web windows from the frames a student receives, and sends that
 * student's own web window actions. Window controls create and change the entries, while web-view
 * controls on the live module change the address and data of entries that already exist. The
 * sending methods do not write to the stored windows themselves; what is stored comes from
 * received frames.
 */
#include "classroom-service/signalling/WebCoursewareFollower.h"

#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingStudent.h"

namespace {

constexpr quint16 kLive = 2;
constexpr quint16 kWindow = 5;

// Keeps an absent field apart from one sent empty: a control with cid w1, no url and data x is
// recorded as "w1|-|x".
QString text(bool has, const std::string &value)
{
    return has ? QString::fromStdString(value) : QStringLiteral("-");
}

} // namespace

// The student is also the parent, so it deletes the follower, which must not be deleted a second
// time by other code.
WebCoursewareFollower::WebCoursewareFollower(SignallingStudent *student)
    : QObject(student)
    , m_student(student)
{
    connect(
        student, &SignallingStudent::frameReceived, this, &WebCoursewareFollower::frameReceived);
}

void WebCoursewareFollower::frameReceived(const SignallingFrameData &frame)
{
    if (frame.module == kWindow && frame.type == ProtoMsg::WINDOW_CONTROL) {
        ProtoMsg::WindowControl m;
        if (!m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size())))
            return;
        const QString wid = QString::fromStdString(m.wid());
        const int status = m.has_windowstatus() ? int(m.windowstatus()) : 0;
        // Opening an id again reuses its entry: cid, title and address are replaced, while data
        // texts and counters go on growing. It returns before the frame and raise handling below.
        if (status == 4 && m.has_webviewctrl()) {
            Window &w = m_windows[wid];
            w.cid = QString::fromStdString(m.webviewctrl().cid());
            w.title = QString::fromStdString(m.title());
            w.url = QString::fromStdString(m.webviewctrl().url());
            if (!m.webviewctrl().webdata().empty())
                w.data.append(QString::fromStdString(m.webviewctrl().webdata()));
            w.status = 4;
            ++w.openings;
            return;
        }
        // Looked up with find, because operator[] would create an entry for a window that was
        // never opened.
        auto it = m_windows.find(wid);
        if (it == m_windows.end())
            return;
        // A missing status was read as 0 and changes nothing. A closed window stays in the map
        // with status 5, so its history can still be read.
        if (status == 1 || status == 2 || status == 5)
            it->status = status;
        // A move needs both coordinates, but a missing width or height keeps the earlier one: x
        // 10, y 5 sent alone to a 40 by 30 window gives (10, 5, 40, 30).
        if (m.has_x() && m.has_y())
            it->frame = QRectF(m.x(), m.y(), m.has_w() ? m.w() : it->frame.width(),
                m.has_h() ? m.h() : it->frame.height());
        if (m.has_z())
            ++it->raises;
        return;
    }
    if (frame.module == kLive && frame.type == ProtoMsg::WEB_VIEW_CONTROL) {
        ProtoMsg::WebViewControl m;
        if (!m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size())))
            return;
        // Recorded before the window lookup, so controls for unknown windows are listed too.
        m_controls.append(text(m.has_cid(), m.cid()) + QLatin1Char('|') + text(m.has_url(), m.url())
            + QLatin1Char('|') + text(m.has_webdata(), m.webdata()));
        // The window id of a web window is its content id.
        auto it = m_windows.find(QString::fromStdString(m.cid()));
        if (it == m_windows.end())
            return;
        // Sending the same address again is not counted as a change.
        if (m.has_url() && QString::fromStdString(m.url()) != it->url) {
            it->url = QString::fromStdString(m.url());
            ++it->addressChanges;
        }
        if (m.has_webdata() && !m.webdata().empty())
            it->data.append(QString::fromStdString(m.webdata()));
    }
}

// The window id doubles as the content id, which lets later web-view controls find the window by
// their cid.
void WebCoursewareFollower::openWebCourseware(
    const QString &wid, const QString &title, const QString &url, const QString &data)
{
    if (!m_student)
        return;
    ProtoMsg::WindowControl m;
    m.set_wid(wid.toStdString());
    m.set_title(title.toStdString());
    m.set_windowtype(ProtoMsg::WINDOW_TYPE_WEBVIEW);
    m.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    ProtoMsg::WebViewControl *web = m.mutable_webviewctrl();
    web->set_cid(wid.toStdString());
    web->set_url(url.toStdString());
    if (!data.isEmpty())
        web->set_webdata(data.toStdString());
    m_student->send(kWindow, ProtoMsg::WINDOW_CONTROL, m);
}

// The url stays unset rather than empty, so a follower receiving this adds the data and keeps its
// address.
void WebCoursewareFollower::sendPageData(const QString &cid, const QString &data)
{
    if (!m_student)
        return;
    ProtoMsg::WebViewControl m;
    m.set_cid(cid.toStdString());
    m.set_webdata(data.toStdString());
    m_student->send(kLive, ProtoMsg::WEB_VIEW_CONTROL, m);
}

void WebCoursewareFollower::sendAddress(const QString &cid, const QString &url)
{
    if (!m_student)
        return;
    ProtoMsg::WebViewControl m;
    m.set_cid(cid.toStdString());
    m.set_url(url.toStdString());
    m_student->send(kLive, ProtoMsg::WEB_VIEW_CONTROL, m);
}

void WebCoursewareFollower::place(const QString &wid, double x, double y, double w, double h)
{
    if (!m_student)
        return;
    ProtoMsg::WindowControl m;
    m.set_wid(wid.toStdString());
    m.set_x(float(x));
    m.set_y(float(y));
    m.set_w(float(w));
    m.set_h(float(h));
    m_student->send(kWindow, ProtoMsg::WINDOW_CONTROL, m);
}

// The number is cast to the enum unchecked, so the caller must pass one of the listed states.
void WebCoursewareFollower::setStatus(const QString &wid, int status)
{
    if (!m_student)
        return;
    ProtoMsg::WindowControl m;
    m.set_wid(wid.toStdString());
    m.set_windowstatus(ProtoMsg::WindowStatus(status));
    m_student->send(kWindow, ProtoMsg::WINDOW_CONTROL, m);
}
