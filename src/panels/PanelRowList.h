#pragma once

#include "app/controls/TextLabel.h"

#include <QScrollArea>
#include <QWidget>
#include <memory>

class ClientMemberStatus;

// The scrolling one-column list of the classroom panels: rows are widgets
// of one fixed height, stacked in the content, full width. The lists are a
// handful of students, so each row is a real widget that its list reuses by
// position.
//
// Main thread.
class PanelRowList : public QScrollArea
{
    Q_OBJECT
public:
    explicit PanelRowList(const QColor &background, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Places rows[i] at i × height (heights may differ per row) and sizes
    // the content to them.
    void placeRows(const QList<QWidget *> &rows, const QList<int> &heights);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QList<QWidget *> m_rows;
    QList<int> m_heights;
};

// A row with one member's name centred on the panels' dark grey.
class MemberNameCell : public QWidget
{
    Q_OBJECT
public:
    MemberNameCell(const QColor &textColor, int pixelSize, QWidget *parent);
    std::shared_ptr<ClientMemberStatus> viewModel;
    AlimentTextF *nameLabel;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
