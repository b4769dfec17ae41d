#pragma once

#include "app/shell/CanvasTextEditor.h"
#include "app/shell/ClassroomWindowHandle.h"
#include "core/ColorGraphBtnType.h"
#include "core/LeftToolType.h"

#include <QByteArray>
#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

class QScreen;

// The drawing, classroom and layout state that the classroom, whiteboard,
// documents, panels and video share for the whole run. Created on first use,
// never persisted: every run starts from these values. Fields are read and
// written directly by their users. The first use needs the application
// object (it loads the pen-cursor picture and reads the main screen).
//
// Main thread.
class Global
{
public:
    static Global &shared();

    bool permission = true; // the teacher may draw on the shared canvases
    QString chooseColor = QStringLiteral("#FFFF1900"); // pen colour, hex text
    float weight = 0; // pen weight
    // The canvas text box being edited (the whiteboard's field; held weakly).
    QPointer<CanvasTextEditor> textField;
    QString fillColor = QStringLiteral("#00000000"); // shape fill (transparent)
    bool manalPermission = false; // last permission control gave everyone the pen
    QVariantList pasteLayerArr; // canvas items copied for pasting
    std::optional<QByteArray> currentPasteImgData;
    QString copyOriginCid; // canvas the copied items came from

    // The pen-cursor picture, 21 x 21 points; loaded on the first call and
    // kept (a null pixmap when the resource is missing).
    QPixmap image();

    QCursor drawCursor; // the pen cursor over canvases
    QString currentDrawCid = QStringLiteral("5000"); // "5000" is the main board
    LeftToolType currentLeftToolBtn = LeftToolType::drawing;
    // The open classroom's window controller (held weakly).
    QPointer<ClassroomWindowHandle> liveRoomWC;
    bool shotInClassRoom = true; // chat screenshots are taken in the classroom
    bool sendlocalFile = true; // chat sends a local file (false: cloud drive)
    qint64 cameraSmooth = 0;
    qint64 cameraWhiteness = 0;
    std::optional<QString> iconURL;
    bool isTempClass = false;
    ColorGraphBtnType chooseGraphBtn = ColorGraphBtnType::curveBtn;
    double iconWidth = 181; // camera tile width; recomputed at classroom entry
    double topSpace = 0;
    double leftCapSpace = 0;
    double contentWidthRate = 0.5357142857142857;
    double HWRate = 0.6666666666666666;
    bool isTRTC = false;
    QString agoraRoomId = QStringLiteral("99999");
    std::optional<QString> channelKey = QStringLiteral("T"); // "T" or "S"
    std::optional<bool> switchAllow = false;
    QString agoraToken;
    QString agoraTokenRoomId; // the room agoraToken was issued for
    quint64 shareScreenUid = 101; // the screen-sharing helper's user id
    bool liveWindowCreated = false; // at most one classroom window exists
    bool enteredLeftBar = false;
    bool focusMode = true;
    double settingVHeight = 581;
    bool isStudyHubRoom = false;
    float mediaProgress = 0; // seconds
    double bezierFactor = 1.0;

    // The camera tile width for a main screen: its width x 181 / 1280, or
    // 181 without a screen.
    static double iconWidthForScreen(const QScreen *screen);

private:
    Global();
    Global(const Global &) = delete;
    Global &operator=(const Global &) = delete;

    std::optional<QPixmap> m_image;
};
