# Installs the build into a fresh prefix and checks what a user gets: the programs, the sample
# log with its meter file and settings, the desktop entry pointing at both, the icons at every size, the software-centre
# metadata, a manual page for every program, and the installed exporter run on the installed
# sample.
#     cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... "-DPROGRAMS=a;b" "-DTARGETS=..."
#           -DAPP_ID=... "-DICON_SIZES=16;..." -DBINDIR=bin -DDATADIR=share
#           -DMANDIR=share/man -DDOCDIR=share/doc/quorvex -P install_test.cmake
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
set(entry ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
set(expected ${data}/quodata.txt ${data}/meter.csv ${data}/quorvex.ini ${entry} ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
             ${PREFIX}/${DOCDIR}/copyright ${PREFIX}/${DOCDIR}/changelog.gz)
foreach(program ${PROGRAMS})
    if(NOT EXISTS ${bin}/${program} OR IS_DIRECTORY ${bin}/${program})
        fail("${bin}/${program} is not installed")
    endif()
    execute_process(COMMAND test -x ${bin}/${program} RESULT_VARIABLE executable)
    if(NOT executable EQUAL 0)
        fail("${bin}/${program} is not executable")
    endif()
    list(APPEND expected ${PREFIX}/${MANDIR}/man1/${program}.1.gz)
endforeach()
foreach(file ${expected})
    if(NOT EXISTS ${file})
        fail("${file} is not installed")
    endif()
endforeach()
# Every program in bin has its manual page, not only those named above.
file(GLOB installedprograms RELATIVE ${bin} ${bin}/*)
foreach(program ${installedprograms})
    if(NOT EXISTS ${PREFIX}/${MANDIR}/man1/${program}.1.gz)
        fail("${bin}/${program} is installed without a manual page")
    endif()
endforeach()
foreach(name quodata.txt meter.csv quorvex.ini)
    file(SHA256 ${data}/${name} installedsample)
    file(SHA256 ${SOURCE_DIR}/sample/${name} sourcesample)
    if(NOT installedsample STREQUAL sourcesample)
        fail("the installed sample's ${name} differs from sample/${name}")
    endif()
endforeach()

# The entry starts the installed viewer in the installed sample's folder.
file(STRINGS ${entry} lines)
foreach(line "Exec=\"${bin}/quorvex\" --compact --last-log %f" "Path=${data}" "Name=Quorvex"
             "Icon=${APP_ID}"
             "Type=Application" "Terminal=false" "Categories=Science;DataVisualization;"
             "Keywords=solar;energy;photovoltaic;electricity;")
    list(FIND lines "${line}" at)
    if(at EQUAL -1)
        fail("${entry} lacks the line '${line}':\n${lines}")
    endif()
endforeach()

# Each icon is a PNG of its folder's size: the signature, then the IHDR chunk's width and
# height as 32-bit big-endian numbers.
foreach(size ${ICON_SIZES})
    set(icon ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    if(NOT EXISTS ${icon})
        fail("${icon} is not installed")
    endif()
    math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${side}" 2 -1 side)
    string(LENGTH "${side}" digits)
    while(digits LESS 8)
        string(PREPEND side 0)
        math(EXPR digits "${digits} + 1")
    endwhile()
    file(READ ${icon} head LIMIT 24 HEX)
    if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${side}${side}")
        fail("${icon} is not a ${size} x ${size} PNG (its first bytes: ${head})")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/exportsample.cmake)
exportsample(${bin}/quorvex-export ${data})
