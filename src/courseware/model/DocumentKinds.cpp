/*
 * Maps raw numbers to document enums; one function rejects values out of range, the other accepts
 * any.
 */
#include "courseware/model/DocumentKinds.h"

std::optional<DocumentType> DocumentKinds::documentType(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return DocumentType(raw);
}

DocumentFileType DocumentKinds::fileType(int documentControlType)
{
    return documentControlType == 0 ? DocumentFileType::pdf : DocumentFileType::diagnose;
}
