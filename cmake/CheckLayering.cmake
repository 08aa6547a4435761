# Checks the include lines of every source against the build's own link
# graph, run as a test:
#   cmake -DSOURCE_DIR=<repo> -DLINK_GRAPH=<build>/link-graph.cmake [-DREADME=<repo>/README.md]
#         -P CheckLayering.cmake
#
# The graph (written by cmake/LinkGraph.cmake at configuration) says which
# target compiles which source, and which targets each links directly. It
# fails when
# - a source includes a header of a library that its own target does not link
#   directly (a layer above it included, or one it reaches only through
#   another library); test and benchmark programs may also reach it through
#   the libraries they link;
# - libraries link each other in a circle (a layer linking one above it);
# - a library or program of the source folders links a library none of its
#   sources includes;
# - a header of the source tree is included other than by its path from the
#   repository root ("schedule/RowList.h"; only generated headers go bare);
# - anything outside platform/ (and the developer tools) includes the POSIX
#   or D-Bus headers (Qt's or libsystemd's) that platform/ exists to hide;
# - the README's picture of the dependencies differs from the build's links.

cmake_minimum_required(VERSION 3.25)
include(${LINK_GRAPH})
include(${CMAKE_CURRENT_LIST_DIR}/SourceFolders.cmake)
tq_collect_sources(sources ${SOURCE_DIR} RELATIVE)

set(posix_headers "unistd|fcntl|termios|poll|signal|pwd|pty|sys/[a-z_]+|systemd/sd-[a-z-]+")
set(violations "")

# Who owns and who compiles each source; which library provides each
# generated header.
set(libraries "")
foreach(target IN LISTS TQ_TARGETS)
    if(TQ_KIND_${target} MATCHES "_LIBRARY$")
        list(APPEND libraries ${target})
    endif()
    foreach(source IN LISTS TQ_SOURCES_${target})
        list(APPEND compiled_by_${source} ${target})
        if(TQ_KIND_${target} MATCHES "_LIBRARY$")
            set(owner_${source} ${target})
        endif()
    endforeach()
    foreach(header IN LISTS TQ_GENERATED_${target})
        set(owner_${header} ${target})
    endforeach()
endforeach()

# Headers of the tree by file name, to name the path a bare include meant.
foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    list(APPEND named_${name} ${source})
endforeach()

# Libraries linking each other in a circle.
function(visit library trail)
    if(library IN_LIST trail)
        list(APPEND trail ${library})
        list(JOIN trail " -> " text)
        set_property(GLOBAL APPEND PROPERTY circles "libraries link in a circle: ${text}")
        return()
    endif()
    get_property(done GLOBAL PROPERTY visited_${library})
    if(done)
        return()
    endif()
    list(APPEND trail ${library})
    foreach(linked IN LISTS TQ_LINKS_${library})
        if(linked IN_LIST libraries)
            visit(${linked} "${trail}")
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY visited_${library} TRUE)
endfunction()
foreach(library IN LISTS libraries)
    visit(${library} "")
endforeach()
get_property(circles GLOBAL PROPERTY circles)
list(APPEND violations ${circles})

# What each target may include from: the libraries it links directly; a test
# or benchmark program may also reach through them, as its fixtures do.
function(reach target out)
    set(found ${TQ_LINKS_${target}})
    set(queue ${found})
    while(queue)
        list(POP_FRONT queue linked)
        foreach(next IN LISTS TQ_LINKS_${linked})
            if(NOT next IN_LIST found)
                list(APPEND found ${next})
                list(APPEND queue ${next})
            endif()
        endforeach()
    endwhile()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
foreach(target IN LISTS TQ_TARGETS)
    if(TQ_SOURCES_${target} MATCHES "^(tests|bench)/")
        reach(${target} may_${target})
    else()
        set(may_${target} "${TQ_LINKS_${target}}")
    endif()
endforeach()

foreach(path IN LISTS sources)
    get_filename_component(folder ${path} DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(header ${CMAKE_MATCH_1})
            get_filename_component(name ${header} NAME)
            if(NOT EXISTS ${SOURCE_DIR}/${header} OR NOT header MATCHES "/" OR header MATCHES "(^|/)\\.\\.?/")
                # Not a path from the repository root: fine only for a
                # header the build generates.
                if(EXISTS ${SOURCE_DIR}/${folder}/${header})
                    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE meant)
                    list(APPEND violations "${path}: write \"${header}\" from the repository root: \"${meant}\"")
                elseif(named_${name})
                    list(JOIN named_${name} "\" or \"" meant)
                    list(APPEND violations "${path}: write \"${header}\" from the repository root: \"${meant}\"")
                endif()
                if(NOT DEFINED owner_${header})
                    continue()
                endif()
            endif()
            set(owner ${owner_${header}})
            if(NOT owner)
                continue()
            endif()
            foreach(target IN LISTS compiled_by_${path})
                set_property(GLOBAL APPEND PROPERTY includes_${target} ${owner})
                if(NOT target STREQUAL owner AND NOT owner IN_LIST may_${target})
                    list(APPEND violations "${path}: \"${header}\" belongs to ${owner}, which ${target} does not link")
                endif()
            endforeach()
        elseif(line MATCHES "#[ \t]*include[ \t]*<(((${posix_headers})\\.h)|((QtDBus/)?QDBus[A-Za-z]*))>")
            if(NOT path MATCHES "^(platform|tools|tests|bench)/")
                list(APPEND violations "${path}: <${CMAKE_MATCH_1}> belongs behind platform/")
            endif()
        endif()
    endforeach()
endforeach()

# Links none of whose headers the linking library or program includes; the
# tests' and benchmarks' links may also serve their fixtures.
foreach(target IN LISTS TQ_TARGETS)
    if(NOT TQ_SOURCES_${target})
        continue()
    endif()
    list(GET TQ_SOURCES_${target} 0 first)
    if(first MATCHES "^(tests|bench)/")
        continue()
    endif()
    get_property(included GLOBAL PROPERTY includes_${target})
    foreach(linked IN LISTS TQ_LINKS_${target})
        if(DEFINED TQ_KIND_${linked} AND NOT linked IN_LIST included)
            list(APPEND violations "${target} links ${linked} but includes none of its headers")
        endif()
    endforeach()
endforeach()

# The README's picture of the dependencies: a line per library of the
# program (and the program), "<library> -> <what it links>", continued on
# indented lines; it names the links between the program's own libraries.
if(README)
    file(STRINGS ${README} lines)
    set(in_picture FALSE)
    set(pictured "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^- \\*\\*Dependencies point one way")
            set(in_picture TRUE)
        elseif(in_picture AND line MATCHES "^  ```$" AND pictured)
            break()
        elseif(in_picture AND line MATCHES "^  ([a-z_-]+)( +-> +(.*))?$")
            set(current ${CMAKE_MATCH_1})
            list(APPEND pictured ${current})
            string(REGEX MATCHALL "[a-z_-]+" said_${current} "${CMAKE_MATCH_3}")
        elseif(in_picture AND pictured AND line MATCHES "^     +([a-z_ -]+)$")
            string(REGEX MATCHALL "[a-z_-]+" more "${CMAKE_MATCH_1}")
            list(APPEND said_${current} ${more})
        endif()
    endforeach()
    foreach(target IN LISTS TQ_TARGETS)
        if(TQ_SOURCES_${target} MATCHES "^(tests|bench|tools)/" OR NOT TQ_SOURCES_${target})
            continue()
        endif()
        if(NOT TQ_KIND_${target} MATCHES "_LIBRARY$" AND NOT TQ_SOURCES_${target} MATCHES "^program/")
            continue()
        endif()
        set(linked "")
        foreach(library IN LISTS TQ_LINKS_${target})
            if(DEFINED TQ_KIND_${library} AND TQ_SOURCES_${library})
                list(APPEND linked ${library})
            endif()
        endforeach()
        list(SORT linked)
        set(said "${said_${target}}")
        list(SORT said)
        if(NOT target IN_LIST pictured)
            list(APPEND violations "README: the picture of the dependencies leaves out ${target}")
        elseif(NOT said STREQUAL linked)
            list(JOIN said " " said)
            list(JOIN linked " " linked)
            list(APPEND violations "README: the picture says ${target} links \"${said}\", the build links \"${linked}\"")
        endif()
        list(REMOVE_ITEM pictured ${target})
    endforeach()
    foreach(name IN LISTS pictured)
        list(APPEND violations "README: the picture of the dependencies names ${name}, which the build does not have")
    endforeach()
endif()

if(violations)
    list(REMOVE_DUPLICATES violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "The layering does not hold:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering holds in ${count} sources")
