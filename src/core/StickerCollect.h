#pragma once

#include <QHash>
#include <QString>

// The chat's stickers: display name -> image name (the picture is
// ":/gifs/<image name>.gif").
//
// Main thread.
class StickerCollect
{
public:
    static StickerCollect &shared();

    QHash<QString, QString> kvxStickersDic;

private:
    StickerCollect();
    StickerCollect(const StickerCollect &) = delete;
    StickerCollect &operator=(const StickerCollect &) = delete;
};
