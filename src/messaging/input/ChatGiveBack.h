#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCursor>
#include <functional>

class ChatTextView;

// What could not be sent goes back into a chat's input, for the
// conversation it was written to only: at once while that conversation is
// shown, else kept for it until it is shown again. What is typed and not
// sent likewise stays with its conversation. The pieces of one Return
// come back in the order they were written, with nothing between them; what
// comes back stands on lines of its own before what was typed since. One
// per input bar; the chat window and the classroom chat both give back
// through it.
//
// Main thread.
class ChatGiveBack : public QObject
{
    Q_OBJECT
public:
    explicit ChatGiveBack(ChatTextView *input);

    // The conversation the input writes to ("c2c_…" or "group_…"; empty:
    // none). What came back for another one and still stands in the field
    // leaves with it (edits included) and is kept for it; what was kept for
    // this one comes back.
    void showConversation(const QString &conversation);
    QString conversation() const { return m_conversation; }

    // Made when the input hands a piece over: gives that piece back, in its
    // place, when its send fails (nothing once the input is gone); a
    // picture once its file is read, away from the main thread.
    std::function<void()> onTextFailed(const QString &text);
    std::function<void()> onPictureFailed(const QString &path);

    // Pieces kept for a conversation not shown.
    int keptCount(const QString &conversation) const;
    // Unsent text kept for a conversation not shown.
    bool hasTyped(const QString &conversation) const;

private:
    // Text, or one picture (its name in the document and its pixels).
    struct Run
    {
        QString text;
        QString imageName;
        QImage image;
    };
    struct Origin
    {
        QString conversation;
        quint64 draft = 0;
        int place = 0;
    };
    struct Kept
    {
        quint64 draft = 0;
        int place = 0;
        QList<Run> runs;
    };
    struct ShownPiece
    {
        int place = 0;
        QTextCursor begin; // moves with what is put in at it
        QTextCursor end; // stays before what is put in at it
    };
    // The pieces of one Return in the field, and the line breaks put in to
    // keep them apart from the rest.
    struct ShownDraft
    {
        quint64 draft = 0;
        QString conversation;
        QList<ShownPiece> pieces; // by place
        QList<QTextCursor> breaks;
        int start() const;
        int extentEnd() const;
    };

    Origin origin() const;
    void giveBack(const Origin &origin, const QList<Run> &runs);
    void show(const QString &conversation, quint64 draft, int place, const QList<Run> &runs);
    // Puts runs in at position; returns the length put in.
    int insertRuns(int position, const QList<Run> &runs);
    void insertBreak(int position);
    QList<Run> runsBetween(int from, int to) const;
    void liftOut(const QString &conversation);
    // What stands in the field goes with the conversation leaving, to come
    // back when it shows again.
    void keepTyped();
    void forgetShown();

    ChatTextView *m_input;
    QString m_conversation;
    QList<ShownDraft> m_shown; // by draft
    QHash<QString, QList<Kept>> m_kept;
    QHash<QString, QList<Run>> m_typed; // unsent text, by conversation
};
