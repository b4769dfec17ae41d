#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <optional>

// The page-document kinds, as stored in a record and on its canvas.
enum class DocumentType { pdf = 0, ppt = 1, lecture = 2 };

// A plain PDF or a diagnostic report.
enum class DocumentFileType { pdf, diagnose };

namespace DocumentKinds {
// None for a raw value outside 0-2.
std::optional<DocumentType> documentType(int raw);
// 0 is a PDF, any other value a diagnostic report.
DocumentFileType fileType(int documentControlType);
inline DocumentFileType fileType(const ProtoMsg::DocumentControl &msg)
{
    return fileType(int(msg.documenttype()));
}
} // namespace DocumentKinds
