#pragma once

#include "api/ClassroomLayoutTypes.h"
#include "app/shell/BaseVC.h"
#include "settings/layout/SelectableButton.h"

#include <QPointer>

class AlimentTextF;
class QLabel;
class ReadRetry;
class TextLabel;

// The classroom layout page (640 x 450): the side of the camera area and the
// logo place, read from the service once and saved on every click. A camera
// side cannot change while a classroom is open. A failed read or save is
// told, and the page asks again until it shows what the service holds.
class SystemChangeSettingVC : public BaseVC
{
    Q_OBJECT
public:
    explicit SystemChangeSettingVC(QWidget *parent = nullptr);

    CameraViewDockPosition cameraPosition = CameraViewDockPosition::camera_left;
    LogoLocation logoPosition = LogoLocation::logo_none;

    QWidget *titleBackV() const { return m_titleBackV; }
    TextLabel *titleLabel() const { return m_titleLabel; }
    QLabel *sampleImageV() const { return m_sampleImageV; }
    AlimentTextF *cameraSetTips() const { return m_cameraSetTips; }
    SelectableButton *cameraPostionBtn() const { return m_cameraPostionBtn; }
    SelectableButton *logoPostionBtn() const { return m_logoPostionBtn; }
    // The option buttons by tag: 1000, 1001 (camera), 2000, 2001 (logo).
    SelectableButton *button(int tag) const;
    // True while the load is waiting for its answer; clicks wait for it.
    bool loading() const { return m_loading; }
    // The name of the sample picture shown.
    QString sampleImageName() const { return m_sampleName; }

    void cameraPositionAction(SelectableButton *sender);
    void logoPositionAction(SelectableButton *sender);
    void showSampleImage();

    static QString sampleImageName(CameraViewDockPosition position);

private:
    void setUpSubviews();
    // `quiet`: asked again after a failure, the buttons already waiting.
    void loadClassroomSetting(bool quiet);
    void applyClassroomSetting(const QVariant &data);
    void selectDefaultChoices();
    void select(SelectableButton *button, QPointer<SelectableButton> &groupSelection);
    void save();
    void setLoading(bool loading);

    QWidget *m_titleBackV = nullptr;
    TextLabel *m_titleLabel = nullptr;
    QLabel *m_sampleImageV = nullptr;
    AlimentTextF *m_cameraSetTips = nullptr;
    QPointer<SelectableButton> m_cameraPostionBtn;
    QPointer<SelectableButton> m_logoPostionBtn;
    QList<SelectableButton *> m_buttons;
    QString m_sampleName;
    // What the service holds for "cameraAreaShow" (the classroom changes it);
    // sent back unchanged so a click here never overwrites it.
    bool m_cameraAreaShow = true;
    bool m_loading = false;
    ReadRetry *m_retry = nullptr;
    quint64 m_generation = 0; // the last load or save asked
};
