# Installs the build into a fresh prefix and checks what is there.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DBIN_DIR=... -DDOC_FROM_PROGRAM=... -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    ${PREFIX}/${BIN_DIR}/lumo-watermark
    ${PREFIX}/${BIN_DIR}/lumo-batch
    ${PREFIX}/${BIN_DIR}/${DOC_FROM_PROGRAM}/watermark.htm
    ${PREFIX}/${BIN_DIR}/${DOC_FROM_PROGRAM}/en_watermark.htm)
foreach(path IN LISTS expected)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(LENGTH installed count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
    message(FATAL_ERROR "installed more than the programs and the help pages: ${installed}")
endif()
file(REMOVE_RECURSE ${PREFIX})
