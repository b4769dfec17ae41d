#pragma once

#include <QWidget>

class QLabel;

// The strip over a chat list's top while older messages load: the loading
// animation centred on the list's background.
class ChatLoadingHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatLoadingHeaderView(QWidget *parent = nullptr);
    QLabel *imageView() const { return m_imageView; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_imageView;
};
