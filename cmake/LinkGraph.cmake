# The build's own graph of targets, for the layering test and for includes
# written from the repository root. tq_finish_targets(), called once all
# targets are defined:
#
# - gives each library of the source folders a private include folder that
#   holds its own headers under their paths from the repository root
#   ("dispatch/SecondsText.h"), so a library reaches its own headers and the
#   public ones of what it links, and nothing else; test and benchmark
#   programs read the repository root itself;
# - writes <build>/link-graph.cmake: for every target of the source folders
#   its kind, its sources (from the repository root), the targets it links
#   directly, and the generated headers it provides. cmake/CheckLayering.cmake
#   reads it, so the check follows the link lines and keeps no graph of its own.

include(${CMAKE_CURRENT_LIST_DIR}/SourceFolders.cmake)

# Every target defined in <dir> and the folders below it.
function(tq_targets_below dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        tq_targets_below(${subdir} more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The sources of <target> that lie in the source folders, from the repository root.
function(tq_target_sources target out)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(listed ${target} INTERFACE_SOURCES)
    else()
        get_target_property(listed ${target} SOURCES)
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    list(JOIN TQ_SOURCE_FOLDERS "|" folders)
    set(found "")
    foreach(source IN LISTS listed)
        if(source MATCHES "^\\$<" OR NOT source)
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE absolute)
        cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
        if(relative MATCHES "^(${folders})/")
            list(APPEND found ${relative})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tq_finish_targets)
    tq_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(graph "# Written by cmake/LinkGraph.cmake from the build's targets.\n")
    set(listed "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        tq_target_sources(${target} sources)
        get_target_property(generated ${target} TQ_GENERATED_HEADERS)
        if(NOT sources AND NOT generated)
            continue()
        endif()
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        if(NOT links)
            set(links "")
        endif()
        if(NOT generated)
            set(generated "")
        endif()
        list(FILTER links EXCLUDE REGEX "^\\$<")
        list(APPEND listed ${target})
        string(APPEND graph "set(TQ_KIND_${target} ${type})\n"
                            "set(TQ_LINKS_${target} \"${links}\")\n"
                            "set(TQ_SOURCES_${target} \"${sources}\")\n"
                            "set(TQ_GENERATED_${target} \"${generated}\")\n")

        # Own headers under their paths from the repository root.
        get_target_property(dir ${target} SOURCE_DIR)
        if(type MATCHES "_LIBRARY$" AND NOT type STREQUAL "INTERFACE_LIBRARY")
            set(stage ${CMAKE_BINARY_DIR}/include-own/${target})
            foreach(source IN LISTS sources)
                if(source MATCHES "\\.h$")
                    get_filename_component(parent ${stage}/${source} DIRECTORY)
                    file(MAKE_DIRECTORY ${parent})
                    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${source} ${stage}/${source} SYMBOLIC)
                endif()
            endforeach()
            target_include_directories(${target} PRIVATE ${stage})
        elseif(type STREQUAL "EXECUTABLE" AND dir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench)(/|$)")
            target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
        endif()
    endforeach()
    string(APPEND graph "set(TQ_TARGETS \"${listed}\")\n")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/link-graph.cmake CONTENT "${graph}")
endfunction()
