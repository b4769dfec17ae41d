#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One sticker as the picker hands it over: display name -> picture base
// name (the picture is ":/gifs/<base name>.gif"), in the map's order. A
// sticker of the program's set has exactly one entry.
using StickerItem = QList<QPair<QString, QString>>;

// The program's 24 stickers in the picker's order.
QList<StickerItem> kvxStickerList();
