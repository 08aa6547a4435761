# Saving and loading of the calendar's settings, and its Appearance property page.
target_sources(calendar PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CalendarPersistence.h ${CMAKE_CURRENT_LIST_DIR}/CalendarPersistence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ppAppearance.h ${CMAKE_CURRENT_LIST_DIR}/ppAppearance.cpp
)
