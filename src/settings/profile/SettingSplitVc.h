#pragma once

#include "app/shell/BaseVC.h"

#include <QPushButton>
#include <functional>

class AlimentTextF;
class QCheckBox;
class QComboBox;
class QLabel;

// A whole-row button: a caption on the left, a chevron on the right.
class SettingBaseBar : public QPushButton
{
    Q_OBJECT
public:
    explicit SettingBaseBar(QWidget *parent = nullptr);
    AlimentTextF *leftLabel() const { return m_leftLabel; }
    QLabel *rightImg() const { return m_rightImg; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AlimentTextF *m_leftLabel;
    QLabel *m_rightImg;
};

// The settings page of the profile tab: clearing what the web pages keep
// (cache, cookies, storage), and the two class-recording choices kept in the user defaults.
class SettingSplitVc : public BaseVC
{
    Q_OBJECT
public:
    explicit SettingSplitVc(QWidget *parent = nullptr);

    SettingBaseBar *cacheRow() const { return m_cacheRow; }
    QCheckBox *hardwareEncoderBox() const { return m_hardwareEncoder; }
    QComboBox *definitionPopUp() const { return m_definition; }
    // The white row that holds the two recording choices under the cache
    // row, the pop-up's prompt as its caption.
    QWidget *recordingRow() const { return m_recordingRow; }
    AlimentTextF *definitionCaption() const { return m_definitionCaption; }

    void setChoose(QWidget *sender);
    void switchHardwareEncoder();
    void selectDefinition();

    // Clears what the web views keep and calls `done` when it was issued.
    // The program's default clears the web pages' profile; tests count.
    using WebDataCleaner = std::function<void(std::function<void()> done)>;
    static void setWebDataCleaner(WebDataCleaner cleaner);
    static void clearWebProfile(std::function<void()> done);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpSubviews();

    SettingBaseBar *m_cacheRow = nullptr;
    QCheckBox *m_hardwareEncoder = nullptr;
    QComboBox *m_definition = nullptr;
    QWidget *m_recordingRow = nullptr;
    AlimentTextF *m_definitionCaption = nullptr;
};
