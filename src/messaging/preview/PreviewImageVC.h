#pragma once

#include "messaging/chatlist/CountableImageElem.h"

#include <QList>
#include <QSize>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class PreviewImageView;

// The picture preview's content: one picture of a chat large, four tools
// (actual size, zoom in, zoom out, turn) and the arrows to the chat's
// previous and next pictures.
//
// Main thread.
class PreviewImageVC : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewImageVC(QWidget *parent = nullptr);

    double scaleRate = 1.0;
    double spinDegree = M_PI_2; // the angle whose negative the next turn applies
    std::optional<IndexTimImageElem> currentImageItem;
    std::optional<QList<IndexTimImageElem>> imageElemArr;

    // Shows currentImageItem: its local file, else the large picture.
    void loadCurrentImage();
    // Tools by tag: 10 actual size, 11 zoom in, 12 zoom out, 13 turn.
    void smallFuctionAction(int tag);
    // Arrows by tag: 10 previous, any other next.
    void skipToAnotherOne(int tag);
    void applyScale();
    void closeImageWindow();

    PreviewImageView *contentImageV() const { return m_contentImageV; }
    QScrollArea *scrollBackView() const { return m_scrollBackView; }
    QWidget *scrollDocumentV() const { return m_scrollDocumentV; }
    // The document's size as the zoom sets it: the scroll view's width times
    // the factor (at least 1) and its height times the factor.
    QSize documentSize() const { return m_documentSize; }
    bool scrollersShown() const { return m_scrollersShown; }
    QPushButton *toolButton(int tag) const;
    QPushButton *previousBtn() const { return m_previousBtn; }
    QPushButton *nextBtn() const { return m_nextBtn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setScrollersShown(bool shown);
    void layoutViews();
    QSize scrollSize() const;

    QWidget *m_titleBackV;
    QPushButton *m_closeButton;
    QLabel *m_titleLabel;
    QScrollArea *m_scrollBackView;
    QWidget *m_scrollDocumentV;
    PreviewImageView *m_contentImageV;
    QList<QPushButton *> m_tools;
    QPushButton *m_previousBtn;
    QPushButton *m_nextBtn;
    QSize m_documentSize;
    bool m_scrollersShown = false;
    quint64 m_loadSerial = 0; // a later picture wins over a slower download
};
