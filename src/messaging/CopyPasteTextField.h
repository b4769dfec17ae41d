#pragma once

#include <QImage>
#include <QPointer>
#include <QTextEdit>
#include <functional>

class CopyPasteTextField;

// What the field tells its holder each time it takes the focus.
class CopyPasteTxtBecomeFirstResp
{
public:
    virtual ~CopyPasteTxtBecomeFirstResp() = default;
    virtual void becomeFirstResponder(CopyPasteTextField &field) = 0;
};

// The chat input field: holds line breaks and pictures. Return, Enter and
// Alt+Return ask to send (sendRequested); Ctrl+Return breaks the line.
// Pasted text arrives as plain text; a pasted picture comes without a file
// of its own. Select all, copy, paste and cut are the field's own shortcuts.
class CopyPasteTextField : public QTextEdit
{
    Q_OBJECT
public:
    explicit CopyPasteTextField(QWidget *parent = nullptr);
    // The holder (a `CopyPasteTxtBecomeFirstResp`); weak.
    QPointer<QObject> cpTxtDelegate;

    // What a paste or a drop inserts (tests call it). A picture is read
    // away from the main thread, the window saying so meanwhile.
    void insertFromMimeData(const QMimeData *source) override;
    // Made when a picture is pasted: where it goes once read (its name in
    // the document, its pixels). At the cursor when unset.
    using PictureLanding = std::function<void(const QString &name, const QImage &image)>;
    std::function<PictureLanding()> pictureLanding;
    // Puts a picture in at the cursor under name, shown at most 300 points
    // wide (its height in proportion).
    static void insertPicture(QTextCursor &cursor, const QString &name, const QImage &image);

Q_SIGNALS:
    void sendRequested();

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
