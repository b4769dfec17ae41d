#pragma once

#include "messaging/CopyPasteTextField.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextDocument;
class ShotClearBgButton;

// The owner's side of a chat's input bar.
class ChatTextViewDelegate
{
public:
    virtual ~ChatTextViewDelegate() = default;
    virtual void sendText(const QString &text) = 0;
    virtual void sendTempClassInvitation(const QString &code) = 0;
    // The temporary-classroom button: an invitation for the chat on show.
    virtual void requestTempClassInvitation() = 0;
    virtual void toggleStickerList() = 0;
    virtual void sendImage(const QString &path) = 0;
    virtual void chooseFile(bool isLocal) = 0;
    virtual void hideStickerList() = 0;
    virtual void inputTextDidChange(const QString &text) = 0;
};

// The input bar of a chat: the text field and, above it, the sticker,
// screenshot, file and temporary-classroom buttons. It sends nothing itself:
// it hands each request to its delegate. Return sends the pictures, then the
// text before the picture and the text after it.
//
// Main thread.
class ChatTextView : public QWidget, public CopyPasteTxtBecomeFirstResp
{
    Q_OBJECT
public:
    ChatTextView(bool isInroom, QWidget *parent = nullptr);

    const bool isInroom;
    // The PNG of the screenshot last put into the text, until it is sent.
    std::optional<QString> localImgPath;
    ChatTextViewDelegate *delegate = nullptr; // not owned
    // Takes a screenshot and calls back with its file and width-to-height
    // ratio (none when cancelled); the owner provides it.
    std::function<void(std::function<void(const QString &file, double wHRatio)>)> startScreenshot;

    CopyPasteTextField *mainTextF() const { return m_mainTextF; }
    QLabel *bottomTips() const { return m_bottomTips; }
    QPushButton *button(int tag) const;
    QPushButton *emotionBtn() const { return m_emotionBtn; }
    ShotClearBgButton *screenShotBtn() const { return m_screenShotBtn; }
    ShotClearBgButton *fileBtn() const { return m_fileBtn; }
    QPushButton *tempClassBtn() const { return m_tempClassBtn; }

    void chatviewBtnsAction(int tag);
    // Puts a finished screenshot into the text, keeping a PNG copy to send.
    void insertScreenshot(const QString &fielUrl, double wHRatio);
    // "<desktop or home>/TaliroT/SendImages/<seconds>.png"; none when the
    // folder cannot be made.
    std::optional<QString> makeSendImagePath();
    // Return in the field: sends and clears. A picture without a file of
    // its own (a pasted one) is first written to one, off the main thread,
    // and what the Return sends goes once that is done; one that cannot be
    // written is not sent, comes back into the field and the teacher is told.
    void enterPressed();
    // Where the piece being handed over was written: its Return (numbered
    // in order), its place in that Return's text and the conversation the
    // field wrote to then. A piece handed over outside a Return (the person
    // card's invitation) is a Return of its own.
    struct WrittenPlace
    {
        quint64 draft = 0;
        int place = 0;
        QString conversation;
    };
    WrittenPlace writtenPlace();
    // The conversation the field writes to (empty: none). A Return's
    // messages go only to its own: when another one shows by the time its
    // pictures are written, they are given back (givenBack) instead.
    void setConversation(const QString &conversation) { m_conversation = conversation; }

    // What one Return sends from a document: picture files in order, then
    // the non-blank text before and after the last picture; each with where
    // it starts in the text.
    struct Outgoing
    {
        QStringList images;
        QStringList texts;
        QList<int> imagePlaces;
        QList<int> textPlaces;
    };
    static Outgoing outgoing(const QTextDocument &document);
    static bool isBlank(const QString &text);

    void becomeFirstResponder(CopyPasteTextField &field) override;

Q_SIGNALS:
    // A Return took what the field held (before handing it over).
    void contentTaken();
    // A piece of a Return that is not handed over after all (a text, or a
    // picture by its name and pixels): its picture could not be written to
    // its file, or its conversation no longer shows. It is to come back;
    // where it was written is writtenPlace() meanwhile.
    void givenBack(const QString &text, const QString &pictureName, const QImage &picture);

private:
    // A picture of the text being written to its file.
    struct PictureWrite
    {
        QString name; // as the text named it before
        QString path;
        QImage image;
    };
    // What one Return sends, once its pictures are written.
    struct SendBatch
    {
        quint64 draft = 0; // the Return's, taken when it was pressed
        QString conversation; // written to then
        Outgoing out;
        QList<PictureWrite> writes;
        bool written = false;
    };
    // Names the pictures of the text that have no file of their own by new
    // files, to be written (writes); returns those that cannot have one
    // (name and picture).
    QList<std::pair<QString, QImage>> filePicturesWithoutFiles(QList<PictureWrite> *writes);
    // The files of a Return are written (ok per write): those that failed
    // are given back, the rest is sent.
    void picturesWritten(const std::shared_ptr<SendBatch> &batch, const QList<bool> &ok);
    // The Returns whose pictures are written, in order, to the delegate.
    void deliverBatches();
    // makeSendImagePath without the notice.
    std::optional<QString> freeSendImagePath();
    // Hands one piece of a Return back instead of over.
    void giveBackPiece(const SendBatch &batch, int place, const QString &text,
        const QString &pictureName, const QImage &picture);
    quint64 m_drafts = 0;
    QString m_conversation;
    std::optional<WrittenPlace> m_handing; // while a Return hands its pieces over
    std::deque<std::shared_ptr<SendBatch>> m_batches;
    CopyPasteTextField *m_mainTextF;
    QLabel *m_bottomTips;
    QList<QPushButton *> m_buttons;
    QPushButton *m_emotionBtn = nullptr;
    ShotClearBgButton *m_screenShotBtn = nullptr;
    ShotClearBgButton *m_fileBtn = nullptr;
    QPushButton *m_tempClassBtn = nullptr;
};
