#pragma once

#include <QScrollArea>
#include <QWidget>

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
