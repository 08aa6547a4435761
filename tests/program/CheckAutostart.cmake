# cmake -DPROGRAM=<command> -DDESKTOP=<desktop front end> -DWORK=<scratch folder> -P CheckAutostart.cmake
#
# Sets "Launch with Window" with the command in throw-away folders; the
# autostart entry it writes must start the desktop front end (an executable
# file), not the command, which would load its own libraries first.

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data
                        XDG_STATE_HOME=${WORK}/state ${PROGRAM} --set launch-with-window on
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 30)
get_filename_component(name ${PROGRAM} NAME)
set(entry ${WORK}/config/autostart/${name}.desktop)
if(NOT status EQUAL 0 OR NOT EXISTS ${entry})
    message(FATAL_ERROR "--set launch-with-window on ended with ${status}, no ${entry}:\n${errors}")
endif()
file(STRINGS ${entry} exec REGEX "^Exec=")
file(REMOVE_RECURSE ${WORK})
file(REAL_PATH ${DESKTOP} desktop)
if(NOT exec STREQUAL "Exec=\"${desktop}\"")
    message(FATAL_ERROR "the autostart entry says ${exec}, not the desktop front end ${desktop}")
endif()
execute_process(COMMAND test -x ${desktop} RESULT_VARIABLE executable)
if(NOT executable EQUAL 0)
    message(FATAL_ERROR "${desktop} is not an executable file")
endif()
message(STATUS "the autostart entry starts ${desktop}")
