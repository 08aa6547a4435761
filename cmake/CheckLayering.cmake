# Checks the include lines of every source against the layering of the
# program, run as a test: cmake -DSOURCE_DIR=<repo> -P CheckLayering.cmake
#
# Each folder may include headers of the folders listed for it, written from
# the repository root ("schedule/RowList.h"), and headers of its own folder.
# The folders of a layer never include a layer above them, and nothing
# outside platform/ (and the developer tools) includes the POSIX headers or
# the D-Bus headers that platform/ exists to hide.

set(core_platform "platform/[A-Za-z]*\\.h|platform/registry/|platform/serial/")
set(allowed_platform_core "${core_platform}")
set(allowed_platform "platform/")
set(allowed_schedule "${core_platform}")
set(allowed_icalendar "${core_platform}|schedule/")
set(allowed_settings "${core_platform}|schedule/")
set(allowed_dispatch "${core_platform}|settings/")
set(allowed_runtime "${core_platform}|schedule/|settings/|dispatch/")
set(allowed_scheduler "${core_platform}|schedule/|settings/|dispatch/")
set(allowed_calendar "platform/")
set(allowed_resources "platform/")
set(allowed_editors "platform/|schedule/|icalendar/|settings/|dispatch/|calendar/")
set(allowed_cli "${core_platform}|schedule/|icalendar/|settings/|dispatch/|runtime/")
set(allowed_headless "${core_platform}|schedule/|settings/|dispatch/|runtime/|scheduler/")
set(allowed_shell "platform/|schedule/|icalendar/|settings/|dispatch/|runtime/|scheduler/|calendar/|editors/|resources/")
set(allowed_program "cli/|headless/|shell/")

# Every folder of the program's sources, each a layer of its own.
set(program_folders "platform|schedule|icalendar|settings|dispatch|runtime|scheduler|calendar|resources|editors|cli|headless|shell|program")

# The headers of the Qt-Core-only part of platform/.
set(gui_platform_headers "platform/(Qt[A-Za-z]*|KeyHandlers|HelpViewer)\\.h|platform/(gdi|host|tray)/")
set(posix_headers "unistd|fcntl|termios|poll|signal|pwd|pty|sys/[a-z_]+")

# The layer a source file belongs to, by its path.
function(layer_of path out)
    if(path MATCHES "^platform/(gdi|host|tray)/|^platform/(Qt[A-Za-z]*|KeyHandlers|HelpViewer)\\.")
        set(${out} platform PARENT_SCOPE)
    elseif(path MATCHES "^platform/")
        set(${out} platform_core PARENT_SCOPE)
    elseif(path MATCHES "^(${program_folders})/")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(path MATCHES "^(tests|bench)/([a-z]+)/")
        # Tests and benchmarks of a folder may include what it may, and it.
        set(${out} ${CMAKE_MATCH_2} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/SourceFolders.cmake)
tq_collect_sources(sources ${SOURCE_DIR} RELATIVE)

set(violations "")
foreach(path IN LISTS sources)
    layer_of(${path} layer)
    if(layer STREQUAL "" OR layer STREQUAL "e2e" OR layer STREQUAL "support")
        continue()
    endif()
    set(allowed "${allowed_${layer}}")
    if(NOT path MATCHES "^platform/" AND path MATCHES "^(${program_folders})/")
        set(allowed "${allowed}|${CMAKE_MATCH_1}/")
    endif()
    if(path MATCHES "^(tests|bench)/")
        # A folder's own tests also include the folder itself.
        string(REGEX REPLACE "^(tests|bench)/([a-z]+)/.*" "\\2/" own "${path}")
        set(allowed "${allowed}|${own}")
    endif()
    file(STRINGS ${SOURCE_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+/[^\"]+)\"")
            set(header ${CMAKE_MATCH_1})
            if(NOT header MATCHES "^(${program_folders})/")
                continue()
            endif()
            if(NOT header MATCHES "^(${allowed})")
                list(APPEND violations "${path}: ${header} lies in a layer ${layer} may not use")
            elseif(layer STREQUAL "platform_core" AND header MATCHES "^(${gui_platform_headers})")
                list(APPEND violations "${path}: ${header} is a GUI header in the Qt Core part")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<((${posix_headers})\\.h)>")
            set(header ${CMAKE_MATCH_1})
            if(NOT path MATCHES "^(platform|tests|bench)/")
                list(APPEND violations "${path}: <${header}> belongs behind platform/")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<((QtDBus/)?QDBus[A-Za-z]*)>")
            set(header ${CMAKE_MATCH_1})
            if(NOT path MATCHES "^(platform|tests|bench)/")
                list(APPEND violations "${path}: <${header}> belongs behind platform/")
            endif()
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes that break the layering:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering holds in ${count} sources")
