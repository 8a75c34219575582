# Installs the build into a fresh prefix and checks what is there: exactly
# the expected files, the help pages where the installed window looks for
# them, and a menu entry, description and manual pages that their own tools
# accept (each checked where the tool is installed).
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DBIN_DIR=... -DDATA_DIR=... -DMAN_DIR=...
#              -DDOC_FROM_PROGRAM=... -DAPP_ID=... -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(desktop_entry ${PREFIX}/${DATA_DIR}/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/${DATA_DIR}/metainfo/${APP_ID}.metainfo.xml)
set(manual_pages ${PREFIX}/${MAN_DIR}/man1/lumo-watermark.1.gz ${PREFIX}/${MAN_DIR}/man1/lumo-batch.1.gz)
set(programs ${PREFIX}/${BIN_DIR}/lumo-watermark ${PREFIX}/${BIN_DIR}/lumo-batch ${PREFIX}/${BIN_DIR}/lumo-watermark-launcher)
set(expected
    ${programs}
    ${PREFIX}/${BIN_DIR}/${DOC_FROM_PROGRAM}/watermark.htm
    ${PREFIX}/${BIN_DIR}/${DOC_FROM_PROGRAM}/en_watermark.htm
    ${desktop_entry}
    ${metainfo}
    ${manual_pages}
    ${PREFIX}/${DATA_DIR}/bash-completion/completions/lumo-batch
    ${PREFIX}/${DATA_DIR}/icons/hicolor/scalable/apps/lumo-watermark.svg)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected ${PREFIX}/${DATA_DIR}/icons/hicolor/${size}x${size}/apps/lumo-watermark.png)
endforeach()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(LENGTH installed count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
    message(FATAL_ERROR "installed other files than the expected ones: ${installed}")
endif()

# Runs a checking tool where it is installed: it must succeed and say nothing
# on standard error, nor anything at all when it speaks only to complain
# (desktop-file-validate prints its hints on standard output).
function(check_with output_allowed tool)
    find_program(found ${tool} NO_CACHE)
    if(NOT found)
        message(STATUS "${tool} is not installed; not checked")
        return()
    endif()
    execute_process(COMMAND ${found} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "" OR (NOT output_allowed AND NOT output STREQUAL ""))
        message(FATAL_ERROR "${tool} ${ARGN}: ${result}\n${output}${errors}")
    endif()
endfunction()
check_with(NO desktop-file-validate ${desktop_entry})
check_with(YES appstreamcli validate --no-net ${metainfo})
foreach(page IN LISTS manual_pages)
    check_with(YES man --warnings -l ${page})
endforeach()
file(REMOVE_RECURSE ${PREFIX})
