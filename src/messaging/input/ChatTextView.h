#pragma once

#include "messaging/CopyPasteTextField.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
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
    // its own (a pasted one) is first written to one; one that cannot be
    // written is not sent, stays in the field and the teacher is told.
    void enterPressed();
    // Where the piece being handed over was written: its Return (numbered
    // in order) and its place in that Return's text. A piece handed over
    // outside a Return (the person card's invitation) is a Return of its own.
    struct WrittenPlace
    {
        quint64 draft = 0;
        int place = 0;
    };
    WrittenPlace writtenPlace();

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

private:
    // Writes the pictures of the text that have no file of their own and
    // names them by their new files; returns those that could not be
    // written (name and picture).
    QList<std::pair<QString, QImage>> filePicturesWithoutFiles();
    // makeSendImagePath without the notice.
    std::optional<QString> freeSendImagePath();
    quint64 m_drafts = 0;
    std::optional<WrittenPlace> m_handing; // while a Return hands its pieces over
    CopyPasteTextField *m_mainTextF;
    QLabel *m_bottomTips;
    QList<QPushButton *> m_buttons;
    QPushButton *m_emotionBtn = nullptr;
    ShotClearBgButton *m_screenShotBtn = nullptr;
    ShotClearBgButton *m_fileBtn = nullptr;
    QPushButton *m_tempClassBtn = nullptr;
};
