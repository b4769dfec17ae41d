#pragma once

#include "api/HttpHandler.h"

#include <QString>
#include <functional>
#include <optional>

// The channel letter ("T" or "S") of the entered classroom. It lives in the
// shell's Global, which the request layer cannot link; the program installs
// a reader of it at start-up. Without a reader the letter is unset.
//
// Main thread.
namespace TempClassroomChannel {
void setReader(std::function<std::optional<QString>()> reader);
// The current letter, "T" when none is set.
QString current();
// A new invitation code of the temporary classroom on `channelKey` ("T" or
// "S"): the channel its page shows, which a lesson entered since may have
// left apart from the program's own. HttpRequest::refreshTempClassroom asks
// on current().
void refresh(const QString &channelKey, HttpCallback success, HttpCallback failure);
} // namespace TempClassroomChannel
