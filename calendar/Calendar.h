#pragma once

#include "calendar/CalendarPainter.h"
#include "calendar/MonthGrid.h"
#include "calendar/ResLoader.h"
#include "platform/gdi/DrawingContext.h"
#include "platform/gdi/GdiColor.h"
#include "platform/gdi/StdFont.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

// A month calendar control: a header band with the previous and next month
// buttons, a month list and a year box, a row of day names and a grid of
// 6 weeks by 7 days. It holds exactly one selected date; every change of it
// goes through SetDate, which announces it (WillChangeDate, cancellable),
// repaints and reports it (DateChange). Events are delivered synchronously.
//
// The control paints its grid itself into a backing image, its "screen",
// which paintEvent shows; screen() gives tests and tools its pixels. The
// geometry of the bands and cells is a MonthGrid, the drawing a
// CalendarPainter; the control keeps the properties, the set-date step, the
// child controls and the input. Its member functions are defined by job:
// Calendar.cpp (construction, child controls, names, the set-date step),
// CalendarProperties.cpp, CalendarLayout.cpp, CalendarPaint.cpp and
// CalendarInput.cpp.
//
// Properties whose value is out of range throw ControlError OutOfRange and
// change nothing; a host that refuses a change of "Value" makes SetDate throw
// ControlError ChangeRefused.
class Calendar : public QWidget {
    Q_OBJECT

public:
    // Areas reported by HitTest.
    using HitArea = MonthGrid::HitArea;
    static constexpr HitArea AreaHeader = MonthGrid::AreaHeader;
    static constexpr HitArea AreaDayNames = MonthGrid::AreaDayNames;
    static constexpr HitArea AreaDays = MonthGrid::AreaDays;
    static constexpr HitArea AreaOutside = MonthGrid::AreaOutside;
    // DayNameFormat values.
    enum DayNameFormats { Short = 0, Medium = 1, Long = 2 };

    explicit Calendar(QWidget* parent = nullptr);
    ~Calendar() override;

    // Room for day numbers and the header's month list and year box.
    QSize sizeHint() const override;

    // The property pages the control offers at design time, in order.
    static QStringList PropertyPages();

    // ---- properties ----
    QString Version() const; // "3.0.0"

    int Day() const { return m_day; }
    void setDay(int newValue); // 1 to the length of the selected month
    int Month() const { return m_grid.month(); }
    void setMonth(int newValue); // 1-12; the day is limited to the new month
    int Year() const { return m_grid.year(); }
    void setYear(int newValue); // 100-9999
    QDate Value() const;
    void setValue(const QDate& newDate);

    std::shared_ptr<StdFont> DayFont() const { return m_dayFont; }
    void setDayFont(std::shared_ptr<StdFont> font); // stores the object itself
    std::shared_ptr<StdFont> DayNameFont() const { return m_dayNameFont; }
    void setDayNameFont(std::shared_ptr<StdFont> font);

    // Per-day bold and italic overrides for day numbers 1-31; they belong to
    // the day number, not to a date. Reading a day without an override gives
    // the attribute of DayFont. Day numbers outside 1-31 throw
    // SubscriptOutOfRange. Setting does not repaint.
    bool DayBold(int DayNumber) const;
    void setDayBold(int DayNumber, bool on);
    bool DayItalic(int DayNumber) const;
    void setDayItalic(int DayNumber, bool on);

    int StartOfWeek() const { return m_grid.startOfWeek(); }
    void setStartOfWeek(int newValue); // 0 = system, 1 = Sunday ... 7 = Saturday
    int DayNameFormat() const { return m_dayNameFormat; }
    void setDayNameFormat(int newFormat); // Short, Medium or Long

    bool ShowIterrationButtons() const { return m_showIterrationButtons; }
    void setShowIterrationButtons(bool on);
    bool MonthReadOnly() const { return m_monthReadOnly; }
    void setMonthReadOnly(bool on);
    bool YearReadOnly() const { return m_yearReadOnly; }
    void setYearReadOnly(bool on);
    bool Locked() const { return m_locked; }
    void setLocked(bool on);

    // Colours may name system colours (GdiColor::systemColor).
    OleColor DayColor() const { return m_dayColor; }
    void setDayColor(OleColor color);
    OleColor DayNameColor() const { return m_dayNameColor; }
    void setDayNameColor(OleColor color);

    // ---- methods ----
    // The area under (X, Y) and, for AreaDays, the date of the cell there.
    // Throws DivisionByZero when the cells have no size.
    void HitTest(int X, int Y, int& Area, QDate& HitDate) const {
        m_grid.HitTest(X, Y, Area, HitDate);
    }
    // Repaints the whole control.
    void Refresh();

    // The set-date step through which every date change passes. A day beyond
    // the month's length is limited to it. Throws Overflow for numbers that
    // cannot be composed into a date and OutOfRange for a month outside
    // 1-12, a year outside 100-9999 or a day below 1, before any event.
    void SetDate(int day, int month, int year);

    // Selects a date without the set-date step and without events, with the
    // month list and year box following (a new instance's defaults).
    void initDate(const QDate& date);

    // Rebuilds DayNames from the locale in the current DayNameFormat.
    void BuildDayNames();
    // Places the child controls and the bands for the current size.
    void ResizeLayout();

    // Copies the attributes of `source` into `target`, creating a new font
    // object when `target` is empty; returns the target.
    static std::shared_ptr<StdFont> CopyFont(const StdFont& source,
                                             std::shared_ptr<StdFont> target);

    // ---- hosting ----
    // The host's data-binding permission query: asked whether a property may
    // change now. Without one every change is allowed.
    void setCanPropertyChange(std::function<bool(const QString& PropertyName)> query);

    // ---- read-only state, for the host, the property pages and tests ----
    const QStringList& MonthNames() const { return m_monthNames; }
    const QStringList& DayNames() const { return m_dayNames; }
    // The bands and cells as the layout placed them for the shown month.
    const MonthGrid& grid() const { return m_grid; }
    int CellWidth() const { return m_grid.CellWidth(); }
    int CellHeight() const { return m_grid.CellHeight(); }
    using Rect = MonthGrid::Rect;
    Rect HeaderRect() const { return m_grid.HeaderRect(); }
    Rect DayNameRect() const { return m_grid.DayNameRect(); }
    Rect GridRect() const { return m_grid.GridRect(); }
    Rect FocusRect() const { return m_focusRect; }
    int DayCellLeft(int day) const { return m_grid.DayCellLeft(day); }
    int DayCellTop(int day) const { return m_grid.DayCellTop(day); }
    QDate CellDate(int row, int column) const { return m_grid.CellDate(row, column); }
    // (first, last) day numbers of the previous month shown at the start of
    // row 0; (0, -1) when the month starts in column 0.
    std::pair<int, int> LeadingDays(int month, int year) const {
        return m_grid.LeadingDays(month, year);
    }

    // The control's screen: what the last paints left on it.
    const QImage& screen() const { return m_screen; }

signals:
    // Raised at the end of every set-date step that was not cancelled.
    void DateChange(const QDate& OldDate, const QDate& NewDate);
    // Raised first in every set-date step with the requested date (surplus
    // days carried into the next month); a handler that sets Cancel stops
    // the change.
    void WillChangeDate(const QDate& NewDate, bool& Cancel);
    void DblClick();
    void Click();
    // The host's property-changed notification: a property's value changed.
    void PropertyChanged(const QString& PropertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createChildren();
    void FillMonthNames();
    void syncChildControls();
    void updateAccessibleDate();

    // Properties.
    [[noreturn]] void raiseRange(const QString& name, int low, int high) const;

    // Layout.
    void creationLayout();
    int yearBoxWidth() const; // room for a four-digit year in the box's font

    // Painting.
    void invalidateRect(const QRect& rect);
    void updateWindow();
    bool runPaint(); // true when the whole surface was drawn and copied
    CalendarPainter::Scene paintScene() const;
    std::shared_ptr<StdFont> fontOrBase(const std::shared_ptr<StdFont>& font) const;
    ColorRef ambientBackColor() const;
    void drawFocus();
    bool focusOnGrid() const;
    ColorRef translated(OleColor color) const;

    // Input.
    void monthChosen(int index);
    void yearEntered();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void navigateButton(int months);
    void giveGridFocus();
    void trySetDate(int day, int month, int year);
    int typedYear() const; // the year the year box's text stands for; 0 when none

    // Child controls.
    QToolButton* m_btnPrev = nullptr;
    QToolButton* m_btnNext = nullptr;
    QComboBox* m_cbxMonth = nullptr;
    QLineEdit* m_txtYear = nullptr;
    QLineEdit* m_ctlFocus = nullptr; // holds the keyboard focus of the grid

    // Date and display state.
    int m_day = 0;
    MonthGrid m_grid;        // the shown month, the first day of the week and the layout
    int m_dayNameFormat = 0; // DayNameFormats
    std::shared_ptr<StdFont> m_dayNameFont;
    OleColor m_dayNameColor = 0;
    bool m_showIterrationButtons = true;
    bool m_monthReadOnly = false;
    bool m_yearReadOnly = false;
    bool m_locked = false;
    QStringList m_monthNames; // January first
    QStringList m_dayNames;   // Sunday first
    std::shared_ptr<StdFont> m_dayFont;
    OleColor m_dayColor = 0;
    std::array<int, 32> m_dayBoldState{};   // by day number; 0 follow font, -1 on, 1 off
    std::array<int, 32> m_dayItalicState{}; // likewise
    Rect m_focusRect;
    ResLoader m_resLoader;
    bool m_syncingControls = false;     // the control itself is changing cbxMonth/txtYear
    std::array<int, 2> m_changedDays{}; // previous and new selected day
    bool m_pendingCellRepaint = false;  // next paint redraws only m_changedDays
    bool m_headerFits = true;           // the fit test left room for the month list and year box
    std::function<bool(const QString&)> m_canPropertyChange;

    // Screen.
    QImage m_screen;                            // what the control shows
    std::unique_ptr<DrawingContext> m_screenDC; // drawing context over m_screen
    QRegion m_invalid;                          // areas marked for the next paint
    bool m_swallowRelease = false;              // the release ends a double click: no Click
    bool m_pressed = false;                     // a press on the surface awaits its release
    bool m_yearDoubleClicked = false;           // the next release in txtYear ends a double click
};
