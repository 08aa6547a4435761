# Fails when a source is not formatted with the project's .clang-format, run
# as a test: cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
file(GLOB_RECURSE sources
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/schedule/*.h ${SOURCE_DIR}/schedule/*.cpp
     ${SOURCE_DIR}/settings/*.h ${SOURCE_DIR}/settings/*.cpp
     ${SOURCE_DIR}/dispatch/*.h ${SOURCE_DIR}/dispatch/*.cpp
     ${SOURCE_DIR}/calendar/*.h ${SOURCE_DIR}/calendar/*.cpp
     ${SOURCE_DIR}/editors/*.h ${SOURCE_DIR}/editors/*.cpp
     ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/shell/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Sources above are not formatted: run `make format`.")
endif()
