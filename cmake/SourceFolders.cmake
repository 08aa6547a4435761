# The folders whose C++ sources the project's checks read (layering and
# format), in one place so every check sees the same sources.
# tq_collect_sources(<out> <source-dir> [RELATIVE]) lists their headers and sources.
set(TQ_SOURCE_FOLDERS platform schedule icalendar settings dispatch runtime scheduler calendar resources editors cli headless shell
                      program tools tests bench)

function(tq_collect_sources out source_dir)
    set(patterns "")
    foreach(folder IN LISTS TQ_SOURCE_FOLDERS)
        list(APPEND patterns ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
    endforeach()
    cmake_parse_arguments(ARG "RELATIVE" "" "" ${ARGN})
    if(ARG_RELATIVE)
        file(GLOB_RECURSE found RELATIVE ${source_dir} ${patterns})
    else()
        file(GLOB_RECURSE found ${patterns})
    endif()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
