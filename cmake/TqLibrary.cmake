# tq_public_headers(<target> FOLDER <folder> ENTRIES <file-or-subfolder>...)
#
# Gives <target> a public include folder of its own that holds only the
# listed headers and subfolders of <folder>, under their usual names
# ("<folder>/<entry>"). A library that links <target> can include those and
# nothing else of <folder>, so the include path follows the link graph.
function(tq_public_headers target)
    cmake_parse_arguments(ARG "" "FOLDER" "ENTRIES" ${ARGN})
    set(stage ${CMAKE_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${stage}/${ARG_FOLDER})
    foreach(entry IN LISTS ARG_ENTRIES)
        set(source ${CMAKE_SOURCE_DIR}/${ARG_FOLDER}/${entry})
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "tq_public_headers(${target}): ${ARG_FOLDER}/${entry} does not exist")
        endif()
        get_filename_component(parent ${stage}/${ARG_FOLDER}/${entry} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${source} ${stage}/${ARG_FOLDER}/${entry} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${stage}>)
endfunction()

# tq_public_folder(<target> <folder>): the whole source folder is the public
# face of <target> ("<folder>/<header>").
function(tq_public_folder target folder)
    set(stage ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(parent ${stage}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${stage}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${stage}>)
endfunction()
