#pragma once

#include "signalling/ZelElementChanges.h"
#include "signalling/ZelRecentWrites.h"

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>
#include <bitset>
#include <deque>
#include <memory>

// Settles, after a join, which of the room messages written just before the
// last loss the room has: the history lists the server replays are read as
// the room files each element (ZelElementChanges), and each message is
// matched against the elements it changes.
//
// For every element, the messages about it are played forward over what is
// known of it: the largest number of them whose outcome agrees with the
// history is taken as arrived, and only those after it are missing. Where
// several counts agree, the larger wins: a message that may have arrived is
// never written twice. A message about several elements (a batch) is
// missing only when it is missing for all of them.
//
// Messages the history cannot settle are never reported missing: kinds no
// list files (element selections, rewards, media and page-step commands,
// roster operations, lianmai, web and arrangement controls, class breaks,
// learning materials), and any message whose list did not arrive.
//
// Not thread-safe: the socket's thread owns it.
class ZelHistoryCheck
{
public:
    ZelHistoryCheck();
    ~ZelHistoryCheck();
    ZelHistoryCheck(const ZelHistoryCheck &) = delete;
    ZelHistoryCheck &operator=(const ZelHistoryCheck &) = delete;

    // A new connection: forgets the last history and keeps, of the next,
    // only the lists these frames need (a board's history can be large).
    void expect(const std::deque<ZelRecentWrites::Entry> &frames);
    void clear();
    // Every history frame: module 3, and the window history under module 5.
    void historyReceived(quint16 module, quint16 type, QByteArrayView payload);

    // The indexes into frames of the messages the room lacks, in order.
    QList<qsizetype> missing(const std::deque<ZelRecentWrites::Entry> &frames) const;

private:
    struct Shelved;
    std::bitset<size_t(ZelElementChanges::Shelf::Count)> m_wanted;
    std::unique_ptr<Shelved> m_shelves;
};
