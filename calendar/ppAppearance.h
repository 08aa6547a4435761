#pragma once

#include "platform/host/PropertyPage.h"

#include <array>

class Calendar;
class Clock;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

// The calendar's "Appearance" property page: edits MonthReadOnly,
// YearReadOnly, ShowIterrationButtons, DayNameFormat and StartOfWeek of the
// first selected calendar, and shows every edit at once on a preview
// calendar. The selected calendar changes only when the host applies.
class ppAppearance : public PropertyPage {
    Q_OBJECT
public:
    explicit ppAppearance(const Clock& clock, QWidget* parent = nullptr);

    void SelectionChanged() override;
    void ApplyChanges() override;

    // Whether the control's value changed since the page last loaded or
    // wrote it; index by Input.
    enum Input { MonthRO, YearRO, ShowIterration, DayFormat, StartOfWeek, InputCount };
    bool DataChanged(Input input) const { return m_dataChanged[input]; }

    Calendar* preview() const { return m_calPreview; }

private:
    void FillStartOfWeekList();
    void checkBoxChanged(Input input, int state);
    void listChanged(Input input, int position);
    Calendar* firstSelectedCalendar() const;

    std::array<QGroupBox*, 3> m_Frames{}; // 0 "Days of Week", 1 "Navigation", 2 "Preview"
    std::array<QLabel*, 2> m_Labels{};    // 0 "Start Of Week:", 1 "Day Name Format:"
    QCheckBox* m_chkMonthRO;
    QCheckBox* m_chkYearRO;
    QCheckBox* m_chkShowIterration;
    QComboBox* m_cbxDayFormat;
    QComboBox* m_cbxStartOfWeek;
    Calendar* m_calPreview;
    std::array<bool, InputCount> m_dataChanged{}; // per input control, cleared on load
};
