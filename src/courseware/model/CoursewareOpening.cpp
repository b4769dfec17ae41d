#include "courseware/model/CoursewareOpening.h"

#include <algorithm>

namespace {

std::string std8(const QString &s)
{
    return s.toStdString();
}

ProtoMsg::WindowControl opening(const DocuModel &d)
{
    ProtoMsg::WindowControl w;
    w.set_wid(std8(d.fileID));
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    return w;
}

ProtoMsg::DocumentControl documentOpen(const DocuModel &d, ProtoMsg::DocumentType kind)
{
    ProtoMsg::DocumentControl c;
    c.set_controltype(ProtoMsg::DCT_OPEN);
    c.set_cid(std8(d.fileID));
    c.set_title(std8(d.fileName));
    c.set_current(quint32(std::max(d.curPage, 0)));
    c.set_total(quint32(d.convertFileUrlList.size()));
    c.set_documenttype(kind);
    return c;
}

} // namespace

CoursewareOpen CoursewareOpening::ordinaryOpen(const DocuModel &d)
{
    CoursewareOpen r;
    const auto has = [&d](const char *s) { return d.type.contains(QLatin1String(s)); };
    const auto courseware = [&d, &r](ProtoMsg::CoursewareType kind) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_courseware();
        c->set_controltype(ProtoMsg::CCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_title(std8(d.fileName));
        c->set_coursewaretype(kind);
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        return r;
    };
    if (has(".kvxcw"))
        return courseware(d.coursewareType);
    if (has(".pdf")) {
        ProtoMsg::WindowControl w = opening(d);
        *w.mutable_document() = documentOpen(d, ProtoMsg::DT_PDF);
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        r.keepsDocument = true;
        return r;
    }
    if (has(".pptx") || has(".ppt")) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_ppt();
        c->set_controltype(ProtoMsg::PCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_uri(std8(d.fileUrl));
        c->set_title(std8(d.fileName));
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        return r;
    }
    if (has(".mp3") || has(".mp4")) {
        ProtoMsg::WindowControl w = opening(d);
        auto *c = w.mutable_media();
        c->set_controltype(ProtoMsg::MCT_OPEN);
        c->set_cid(std8(d.fileID));
        c->set_uri(std8(d.fileUrl));
        c->set_title(std8(d.fileName));
        r.action = CoursewareOpen::Action::playAndSend;
        r.windowControl = w;
        return r;
    }
    if (has(".diag.report") || has(".diag.subject")) {
        ProtoMsg::WindowControl w = opening(d);
        ProtoMsg::DocumentControl c = documentOpen(d, ProtoMsg::DT_DIAGCOURSE);
        c.set_studentid(std8(d.studentId));
        *w.mutable_document() = c;
        r.action = CoursewareOpen::Action::send;
        r.windowControl = w;
        r.keepsDocument = true;
        return r;
    }
    if (has(".hw")) {
        if (d.homeworkType.contains(QLatin1String("before_class"))
            || d.homeworkType.contains(QLatin1String("after_class"))) {
            r.action = CoursewareOpen::Action::homework;
            r.beforeClass = d.homeworkType.contains(QLatin1String("before_class"));
        } else {
            r.action = CoursewareOpen::Action::notice;
            r.notice = QStringLiteral("Lumora暂不支持该文件格式");
        }
        return r;
    }
    if (has(".question"))
        return r;
    if (has(".subject"))
        return courseware(ProtoMsg::COURSEWARE_TYPE_NORMAL_PAPER);
    r.action = CoursewareOpen::Action::notice;
    r.notice = QStringLiteral("暂不支持该文件格式");
    return r;
}

std::optional<ProtoMsg::DocumentControl> CoursewareOpening::diagnoseReport(const DocuModel &d)
{
    if (d.convertFileUrlList.isEmpty())
        return std::nullopt;
    ProtoMsg::DocumentControl c = documentOpen(d, ProtoMsg::DT_DIAGCOURSE);
    c.set_studentid(std8(d.studentId));
    const QVariant first = d.convertFileUrlList.first();
    if (first.typeId() == QMetaType::QString)
        c.set_uri(std8(first.toString()));
    c.set_z(100);
    return c;
}
