#pragma once

#include <QIcon>
#include <QTreeWidget>

class ImageList;
class RowList;

// The main window's report-style list ListView1: shows the rows of the day
// list (the RowList) in the columns "Time" and "Message", with the kind's
// picture in front of the time, and keeps the list's one selected row and
// the view's selection in step. For a user with recipients a third column
// "To" names whom each item pages (blank: the default recipient); it is
// shown between the time and the message, so long messages never push it
// out of sight. The rows are the list's; the view
// only follows its signals and never changes a row.
class DayListView : public QTreeWidget {
    Q_OBJECT

public:
    DayListView(RowList& rows, const ImageList& pictures, QWidget* parent = nullptr);

    // Column widths: "Time" 800 twips (wider where a picture and a time do
    // not fit in the desktop's font); "Message" fills the rest of the list
    // and is as wide as its longest message, so the list scrolls sideways
    // for long messages and only for them.
    static constexpr int TimeColumnTwips = 800;

    // Shows or hides the column "To".
    void setRecipientsShown(bool shown);
    bool recipientsShown() const { return columnCount() > 2; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMessageColumn();
    int toColumnWidth() const;
    void rebuild();
    void fillItem(QTreeWidgetItem* item, int number) const;
    void onRowAdded(int number);
    void onRowChanged(int number);
    void onRowRemoved(int number);
    void onListSelection(int number);
    void onViewSelection();

    RowList& m_rows;
    const ImageList& m_pictures;
    QIcon m_blank;            // the room of a picture, for rows without one
    bool m_following = false; // true while the view copies the list's selection
};
