#pragma once

#include <QColor>
#include <QTableView>
#include <QWidget>

// The base of views that build their subviews in code: setupUI adds the
// subviews, then setupConstraints lays them out. C++ cannot call a subclass
// from the base's constructor, so build() runs both, once; create() builds
// at once, and a view that nobody built builds itself before it is first shown.
class BaseView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseView(QWidget *parent = nullptr);

    template<class View, class... Args> static View *create(Args &&...args)
    {
        auto *view = new View(std::forward<Args>(args)...);
        view->build();
        return view;
    }
    void build();

protected:
    virtual void setupUI() { }
    virtual void setupConstraints() { }
    bool event(QEvent *event) override;

private:
    bool m_built = false;
};

// A one-column scrolling list without header on the #F7F7F7 list background.
// `scrollViewTableView` is the table's own scroll area.
class ScheduleTableView : public BaseView
{
    Q_OBJECT
public:
    explicit ScheduleTableView(QWidget *parent = nullptr);
    QTableView *tableView() const { return m_tableView; }
    QTableView *scrollViewTableView() const { return m_tableView; }

protected:
    // Without `drawsSelection`, selected rows draw no selection fill.
    ScheduleTableView(bool drawsSelection, QWidget *parent);
    void setupUI() override;
    void setupConstraints() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableView *m_tableView;
};

// The same list whose selected rows are filled with the rows' colour.
class DocumenTableView : public ScheduleTableView
{
    Q_OBJECT
public:
    explicit DocumenTableView(QWidget *parent = nullptr);
    // The selection fill: orange at 10 % unless replaced.
    QColor rowColor() const { return m_rowColor; }
    void setRowColor(const QColor &color);

private:
    QColor m_rowColor;
};

// A table row whose selection is a plain fill of `rowColor`.
class StudentRowView : public QWidget
{
    Q_OBJECT
public:
    explicit StudentRowView(QWidget *parent = nullptr);
    static QColor defaultRowColor();
    QColor rowColor = defaultRowColor();
    bool selectionHighlightNone = false;
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The background drawn under the selection (none by default).
    QColor m_background = Qt::transparent;
    bool m_selected = false;
};

// The schedule's row: a #F7F7F7 background set again whenever its selection
// or group style changes, cleared when the row is reused.
class ScheduleRowView : public StudentRowView
{
    Q_OBJECT
public:
    explicit ScheduleRowView(QWidget *parent = nullptr);
    void setSelected(bool selected) override;
    bool groupRowStyle() const { return m_groupRowStyle; }
    void setGroupRowStyle(bool group);
    void prepareForReuse();
    QColor backgroundColor() const { return m_background; }
    // Redrawn only when marked as needing display, whatever one asks.
    int layerContentsRedrawPolicy() const { return 1; }
    void setLayerContentsRedrawPolicy(int) { }

private:
    bool m_groupRowStyle = false;
};
