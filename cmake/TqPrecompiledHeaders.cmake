# tq_precompiled_headers(<name> LIBS <target>... HEADERS <header>... USERS <target>...)
#
# Precompiles <header>s once, in the object library <name> built with the
# compiler flags and definitions that LIBS (and tq_defaults) give, and lets
# each of USERS read that precompiled header instead of the headers' text.
# GCC takes a precompiled header only where each definition it was built with
# is given alike (otherwise -Winvalid-pch, an error where warnings are), so
# LIBS name no more than every user links: a user may have definitions of its
# own, as long as the headers do not read them. Users this build leaves out
# are skipped.
function(tq_precompiled_headers name)
    cmake_parse_arguments(ARG "" "" "LIBS;HEADERS;USERS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled headers of ${name}.\n")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tq_defaults)
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    foreach(user IN LISTS ARG_USERS)
        if(TARGET ${user})
            target_precompile_headers(${user} REUSE_FROM ${name})
        endif()
    endforeach()
endfunction()
