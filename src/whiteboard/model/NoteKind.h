#pragma once

// The kinds of stored canvas notes, numbered as the store and the batch
// messages number them.
enum class NoteKind { pen = 0, text = 1, rect = 2, ellipse = 3, image = 4 };
