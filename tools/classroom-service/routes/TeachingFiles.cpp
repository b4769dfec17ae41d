/*
 * Draws the handout and captioned pictures, answers file paths with them, and writes addresses
 * into document controls that arrive without one. serve() and fillDocument() have to agree: the
 * report and handout addresses that one builds are the patterns the other parses, so a change to
 * either form belongs in both. The PDF and the PNG pages share one painting routine, so they show
 * the same content. Text appears only when a GUI application is running; the coloured shapes are
 * drawn either way.
 */
#include "classroom-service/routes/TeachingFiles.h"

#include "classroom-service/routes/DriveFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace TeachingFiles {

namespace {

// One page of the handout on a page of 595 by 842 points (A4 at 72 dpi).
void paintHandoutPage(QPainter &p, int i)
{
    // The second box moves and changes colour with the page, so pages can be told apart without
    // text: page 0 has it at y 140 with hue 0, page 2 at y 260 with hue 180. There it ends at y
    // 460, above the frame at 500; a fourth page would run into that frame.
    p.fillRect(QRect(40, 40, 515, 60), QColor(248, 84, 21));
    p.fillRect(QRect(40, 140 + 60 * i, 300, 200), QColor::fromHsv(90 * i, 160, 220));
    p.drawRect(QRect(40, 500, 515, 280));
    // Text needs fonts, which a plain core application has not.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(
        QRect(40, 40, 515, 60), Qt::AlignCenter, QStringLiteral("课堂讲义 第%1页").arg(i + 1));
    // Besides the text below, this resets the pen for the next page: the PDF uses one painter
    // throughout, and a white pen left behind would draw the next frame invisibly.
    p.setPen(Qt::black);
    p.drawText(QRect(60, 520, 480, 240), Qt::AlignLeft | Qt::TextWordWrap,
        QStringLiteral("Page %1 of %2").arg(i + 1).arg(kHandoutPages));
}

} // namespace

QByteArray handoutPdf()
{
    // Drawn at the first call and kept, so whether the PDF has text is settled by the kind of
    // application running then.
    static const QByteArray bytes = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dpi one painter unit is one point, the scale paintHandoutPage() is laid out in. It
        // has to be set before the painter starts.
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("课堂讲义"));
        QPainter p(&writer);
        for (int i = 0; i < kHandoutPages; ++i) {
            if (i > 0)
                writer.newPage();
            paintHandoutPage(p, i);
        }
        // Ending the painter completes the PDF, so the buffer may be read only after this.
        p.end();
        return buffer.data();
    }();
    return bytes;
}

QByteArray handoutPagePng(int page)
{
    if (page < 0 || page >= kHandoutPages)
        return QByteArray();
    QImage image(595, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintHandoutPage(p, page);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray drawnPicture(const QString &caption, int hue, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The layout is fixed for the default 480 by 320; another size crops it or leaves white around
    // it. The square's hue lies 120 degrees further on: 140 for the bar gives 260 for the square.
    // The hue must not be negative, as % would keep the sign.
    p.fillRect(QRect(0, 0, 480, 48), QColor::fromHsv(hue % 360, 170, 230));
    p.fillRect(QRect(24, 80, 200, 200), QColor::fromHsv((hue + 120) % 360, 120, 210));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font = p.font();
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(240, 80, 220, 200), Qt::AlignLeft | Qt::TextWordWrap, caption);
    }
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

std::optional<StandInReply> serve(const QString &path)
{
    // The first group is greedy but has to leave a final "-<digits>":
    // "files/diagnose/rep-ab-2.png" gives report "rep-ab" and page 2, drawn with hue 140.
    static const QRegularExpression report(
        QStringLiteral("^files/diagnose/([A-Za-z0-9-]+)-(\\d+)\\.png$"));
    if (const auto r = report.match(path); r.hasMatch()) {
        StandInReply reply;
        reply.contentType = "image/png";
        reply.body
            = drawnPicture(QStringLiteral("诊断课报告 %1 第%2页").arg(r.captured(1), r.captured(2)),
                r.captured(2).toInt() * 70);
        return reply;
    }
    // The number is not looked up: every lesson gets the same handout and the same deck bytes.
    static const QRegularExpression file(
        QStringLiteral("^files/(\\d+)/(handout\\.pdf|deck\\.pptx)$"));
    const auto m = file.match(path);
    if (!m.hasMatch())
        return std::nullopt;
    StandInReply reply;
    if (m.captured(2) == QLatin1String("handout.pdf")) {
        reply.contentType = "application/pdf";
        reply.body = handoutPdf();
    } else {
        // A deck's file only needs to be there; the slide player reads it.
        reply.contentType
            = "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        reply.body = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    }
    return reply;
}

// Tries the kinds of document in a fixed order and stops at the first that fits, so the drive
// lookups win over the handout pattern at the end. An address already present is kept, and control
// types other than open and changed are left alone. The base has to end in a slash.
bool fillDocument(ProtoMsg::DocumentControl &control, const QString &httpBase)
{
    if (control.has_uri() && !control.uri().empty())
        return false;
    if (control.controltype() != ProtoMsg::DCT_OPEN
        && control.controltype() != ProtoMsg::DCT_CHANGED)
        return false;
    const QString cid = QString::fromStdString(control.cid());
    // A diagnostic report's pictures and a chapter's answered questions, two
    // pages each, one picture per page.
    static const QRegularExpression report(QStringLiteral("^rep-([A-Za-z0-9-]+)$"));
    static const QRegularExpression answers(QStringLiteral("^hw-([A-Za-z0-9-]+)-1$"));
    // The control counts pages from 0, the addresses from 1: "rep-ab" at current 1 becomes
    // "files/diagnose/rep-ab-2.png", which serve() takes apart again.
    const QString page = QString::number(control.current() + 1);
    if (const auto r = report.match(cid); r.hasMatch()) {
        control.set_uri((httpBase + QStringLiteral("files/diagnose/") + cid + QLatin1Char('-')
            + page + QStringLiteral(".png"))
                            .toStdString());
        control.set_total(2);
        return true;
    }
    // For "hw-55-1" at current 0 the address asks for hworkSubjectId "hs-55-1" and passes the
    // whole id as homeworkId. The scheme is set to http whatever the base uses.
    if (const auto a = answers.match(cid); a.hasMatch()) {
        QUrl base(httpBase);
        base.setScheme(QStringLiteral("http"));
        control.set_uri((base.toString() + QStringLiteral("html2image/diagnose?hworkSubjectId=hs-")
            + a.captured(1) + QLatin1Char('-') + page + QStringLiteral("&homeworkId=") + cid)
                            .toStdString());
        control.set_total(2);
        return true;
    }
    // A drive diagnosis opened in class: its pictures, page by page.
    if (const auto pages = DriveFiles::diagnosisPages(cid, httpBase); pages && !pages->isEmpty()) {
        // A page past the end shows the last picture: with 3 pictures, current 5 gives index 2.
        // The emptiness test above is needed, since the upper bound would otherwise be -1, below
        // the lower one.
        const int at = std::clamp(int(control.current()), 0, int(pages->size()) - 1);
        control.set_uri(pages->at(at).toStdString());
        control.set_total(quint32(pages->size()));
        return true;
    }
    // A drive PDF opened in class: the file its record names.
    if (const auto path = DriveFiles::pdfPath(cid)) {
        control.set_uri((httpBase + *path).toStdString());
        control.set_total(kHandoutPages);
        return true;
    }
    static const QRegularExpression handout(QStringLiteral("^(\\d+)-1$"));
    const auto m = handout.match(cid);
    if (!m.hasMatch())
        return false;
    // The address names the whole PDF whatever page is current: "12-1" gives
    // "files/12/handout.pdf".
    control.set_uri(
        (httpBase + QStringLiteral("files/") + m.captured(1) + QStringLiteral("/handout.pdf"))
            .toStdString());
    control.set_total(kHandoutPages);
    return true;
}

} // namespace TeachingFiles
