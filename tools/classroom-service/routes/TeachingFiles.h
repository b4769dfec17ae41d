#pragma once

#include "classroom-service/StandInHttpServer.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// The lessons' teaching files as the service keeps them: each lesson's
// handout is a small PDF of kHandoutPages pages, drawn once at first use, and
// a slide deck. The service fills the page address of a document opened or
// paged without one, as it does for its converted files.
namespace TeachingFiles {
inline constexpr int kHandoutPages = 3;
QByteArray handoutPdf();
// One page of the handout (0 is the first) as the office viewer shows it: a
// PNG of 595 by 842 pixels; empty for a page the handout has not.
QByteArray handoutPagePng(int page);
// "files/<arrangement>/handout.pdf" or ".../deck.pptx", a diagnostic
// report's page "files/diagnose/<report>-<n>.png"; none for others.
std::optional<StandInReply> serve(const QString &path);
// A picture with a caption: a diagnostic report's page or one answered
// question as the service renders it.
QByteArray drawnPicture(const QString &caption, int hue, QSize size = QSize(480, 320));
// A document control of a handout ("<arrangement>-1") or of a drive PDF
// (its record's id) without an address: its PDF's address under httpBase and
// its page count. False when nothing was filled.
bool fillDocument(ProtoMsg::DocumentControl &control, const QString &httpBase);
} // namespace TeachingFiles
