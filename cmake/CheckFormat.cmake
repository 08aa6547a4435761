# Fails when a source is not formatted with the project's .clang-format, run
# as a test: cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
include(${CMAKE_CURRENT_LIST_DIR}/SourceFolders.cmake)
tq_collect_sources(sources ${SOURCE_DIR})
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Sources above are not formatted: run `make format`.")
endif()
