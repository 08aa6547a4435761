# cmake -DPROGRAM=<command> -DWORK=<scratch folder> -P CheckMissingDesktop.cmake
#
# Copies the command into bin/ of an empty folder, without the desktop front
# end beside it, and starts it for the desktop: it must end with status 127
# and name the front end's path on standard error, not start anything else.

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(COPY ${PROGRAM} DESTINATION ${WORK}/bin)
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data
                        XDG_STATE_HOME=${WORK}/state ${WORK}/bin/${name}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 30)
set(expected "${WORK}/libexec/${name}/${name}-desktop")
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 127)
    message(FATAL_ERROR "ended with ${status}, not 127:\n${output}${errors}")
endif()
if(NOT errors MATCHES "the desktop program ${expected} cannot be started: No such file or directory")
    message(FATAL_ERROR "standard error does not name ${expected}:\n${errors}")
endif()
message(STATUS "without its front end the command says so: ${errors}")
