# Installs the build into a fresh prefix and checks what a user gets: the programs, the sample
# log, the desktop entry pointing at both, the 64 x 64 icon, and the installed exporter run on
# the installed sample.
#     cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... "-DPROGRAMS=a;b" "-DTARGETS=..."
#           -DBINDIR=bin -DDATADIR=share -P install_test.cmake
function(fail text)
    message(FATAL_ERROR "${text}")
endfunction()

# Nothing to install until the targets are built; after a full build this does nothing.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGETS}
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
    fail("building ${TARGETS} failed")
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_VARIABLE installlog ERROR_VARIABLE installlog)
if(NOT installed EQUAL 0)
    fail("cmake --install failed:\n${installlog}")
endif()

set(bin ${PREFIX}/${BINDIR})
set(data ${PREFIX}/${DATADIR}/quorvex)
set(entry ${PREFIX}/${DATADIR}/applications/quorvex.desktop)
set(icon ${PREFIX}/${DATADIR}/icons/hicolor/64x64/apps/quorvex.png)
foreach(program ${PROGRAMS})
    if(NOT EXISTS ${bin}/${program} OR IS_DIRECTORY ${bin}/${program})
        fail("${bin}/${program} is not installed")
    endif()
    execute_process(COMMAND test -x ${bin}/${program} RESULT_VARIABLE executable)
    if(NOT executable EQUAL 0)
        fail("${bin}/${program} is not executable")
    endif()
endforeach()
foreach(file ${data}/quodata.txt ${entry} ${icon})
    if(NOT EXISTS ${file})
        fail("${file} is not installed")
    endif()
endforeach()
file(SHA256 ${data}/quodata.txt installedsample)
file(SHA256 ${SOURCE_DIR}/sample/quodata.txt sourcesample)
if(NOT installedsample STREQUAL sourcesample)
    fail("the installed sample differs from sample/quodata.txt")
endif()

# The entry starts the installed viewer in the installed sample's folder.
file(STRINGS ${entry} lines)
foreach(expected "Exec=\"${bin}/quorvex\" %f" "Path=${data}" "Name=Quorvex" "Icon=quorvex"
                 "Type=Application" "Terminal=false" "Categories=Utility;")
    list(FIND lines "${expected}" at)
    if(at EQUAL -1)
        fail("${entry} lacks the line '${expected}':\n${lines}")
    endif()
endforeach()

# PNG signature, then the IHDR chunk's width and height as 32-bit big-endian numbers.
file(READ ${icon} head LIMIT 24 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a0000000d494844520000004000000040")
    fail("${icon} is not a 64 x 64 PNG (its first bytes: ${head})")
endif()

execute_process(COMMAND ${bin}/quorvex-export ${data} RESULT_VARIABLE exported
                OUTPUT_VARIABLE csv ERROR_VARIABLE errors)
if(NOT exported EQUAL 0)
    fail("the installed quorvex-export failed on ${data}: ${errors}")
endif()
# One line per day in the sample (each ends in CR LF).
file(STRINGS ${data}/quodata.txt samplelines)
list(LENGTH samplelines days)
file(READ ${data}/quodata.txt sample)
string(REGEX REPLACE "[^\n]" "" newlines "${csv}")
string(LENGTH "${newlines}" rows)
math(EXPR datarows "${rows} - 1")
if(NOT datarows EQUAL days)
    fail("quorvex-export wrote ${datarows} rows for the sample's ${days} days")
endif()
string(REGEX MATCH "^date,[^\n]*\n([^,]*)," first "${csv}")
set(firstrow "${CMAKE_MATCH_1}")
string(REGEX MATCH "^[^,]*" firstlabel "${sample}")
if(NOT firstrow STREQUAL firstlabel)
    fail("the first row is for '${firstrow}', not the sample's first day '${firstlabel}'")
endif()
