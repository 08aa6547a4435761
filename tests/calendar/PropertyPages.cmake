# Tests of the calendar's stored settings and its Appearance property page.
tq_add_test(test_calendar_pages
    SOURCES CalendarPersistenceTest.cpp ppAppearanceTest.cpp
    LIBS calendar)
