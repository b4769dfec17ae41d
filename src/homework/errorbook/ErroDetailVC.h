#pragma once

#include "app/shell/BaseVC.h"

class AlimentTextF;
class CloseButton;
class ErrorDetailView;

// The detail window's page: the orange "错题详情" bar over the detail.
//
// Main thread.
class ErroDetailVC : public BaseVC
{
    Q_OBJECT
public:
    explicit ErroDetailVC(QWidget *parent = nullptr);

    QWidget *titleBack() const { return m_titleBack; }
    AlimentTextF *titleLabel() const { return m_titleLabel; }
    ErrorDetailView *erroDetailV() const { return m_erroDetailV; }
    // Hidden: the window closes with its own close button.
    CloseButton *closeButton() const { return m_closeButton; }

    // Closes every detail window.
    void closeWindow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpSubviews();

    QWidget *m_titleBack;
    AlimentTextF *m_titleLabel;
    ErrorDetailView *m_erroDetailV;
    CloseButton *m_closeButton;
};
