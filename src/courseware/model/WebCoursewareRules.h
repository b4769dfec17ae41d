#pragma once

#include <QString>

// The text rules of a web courseware window, apart from its widgets.
namespace WebCoursewareRules {

// The page's "op" query parameter: 1 for a content id holding "@0@", else 0.
int op(const QString &contentId);

// The address with "op=<op>&" put after its first "?" (P?x=1 becomes
// P?op=1&x=1); an address without "?" stays as it is. A later "?" belongs
// to a query value and is left alone.
QString markedAddress(const QString &address, const QString &contentId);

// The script that hands data to the page: window.webTool.setData with the
// data as one string literal, so the page receives exactly the text given,
// whatever quotes, backslashes or line separators it holds.
QString setDataScript(const QString &data);

} // namespace WebCoursewareRules
