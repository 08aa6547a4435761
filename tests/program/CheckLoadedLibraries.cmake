# cmake -DPROGRAM=<command> -DDESKTOP=<desktop front end> -P CheckLoadedLibraries.cmake
#
# Fails when the command (the headless schedule and the command line) loads
# Qt Widgets, Gui or D-Bus, directly or through another library, or when the
# desktop front end loads none of them (the check would then see nothing).

cmake_minimum_required(VERSION 3.25)
set(desktop_libraries "libQt6Widgets|libQt6Gui|libQt6DBus")

function(loaded_libraries program out)
    execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ldd ${program} failed (${status})")
    endif()
    string(REGEX MATCHALL "(${desktop_libraries})[^ \t\n]*" found "${listing}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

loaded_libraries(${PROGRAM} command_loads)
if(command_loads)
    list(JOIN command_loads ", " text)
    message(FATAL_ERROR "${PROGRAM} loads what only the desktop needs: ${text}")
endif()
loaded_libraries(${DESKTOP} desktop_loads)
foreach(library IN ITEMS libQt6Widgets libQt6Gui libQt6DBus)
    if(NOT desktop_loads MATCHES "${library}")
        message(FATAL_ERROR "${DESKTOP} does not load ${library}: the check finds nothing")
    endif()
endforeach()
message(STATUS "${PROGRAM} loads no Qt Widgets, Gui or D-Bus; ${DESKTOP} does")
