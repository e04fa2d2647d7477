# Runs the installed desktop entry, software-centre metadata and manual pages through the
# validators a desktop, a software centre and man use, and checks that the metadata names this
# version, the installed entry and a screenshot the build made.
#     cmake -DPREFIX=... "-DPROGRAMS=a;b" -DAPP_ID=... -DVERSION=1.0 -DSCREENSHOTS=...
#           -DDATADIR=share -DMANDIR=share/man -P metadata_test.cmake
function(fail text)
    message(FATAL_ERROR "${text}")
endfunction()

foreach(tool desktop-file-validate:desktop-file-utils appstreamcli:appstream man:man-db)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 name)
    list(GET tool 1 package)
    find_program(found_${name} ${name})
    if(NOT found_${name})
        fail("${name} is missing: tools/install-deps installs it (Debian package ${package})")
    endif()
endforeach()

set(entry ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE status
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    fail("desktop-file-validate ${entry} (status ${status}):\n${said}")
endif()

# No error and no warning; the notes it gives as information are allowed.
set(metainfo ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
execute_process(COMMAND appstreamcli validate --no-net ${metainfo} RESULT_VARIABLE status
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR said MATCHES "(^|\n)[EW]: ")
    fail("appstreamcli validate --no-net ${metainfo} (status ${status}):\n${said}")
endif()

file(READ ${metainfo} xml)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${xml}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the newest release in ${metainfo} is '${CMAKE_MATCH_1}', not this version ${VERSION}")
endif()
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" launchable "${xml}")
if(NOT EXISTS ${PREFIX}/${DATADIR}/applications/${CMAKE_MATCH_1})
    fail("${metainfo} launches '${CMAKE_MATCH_1}', which is not the installed entry")
endif()
# The screenshot's picture is one the build drew with quorvex-snapshot, of the size it says.
string(REGEX MATCH "<image type=\"source\" width=\"([0-9]+)\" height=\"([0-9]+)\">[^<]*/([^</]+)</image>"
       image "${xml}")
set(picture ${SCREENSHOTS}/${CMAKE_MATCH_3})
math(EXPR width "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR height "${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
if(image STREQUAL "" OR NOT EXISTS ${picture})
    fail("${metainfo} names no screenshot the build drew in ${SCREENSHOTS}: '${image}'")
endif()
file(READ ${picture} head OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${head}" 0 8 pngwidth)
string(SUBSTRING "${head}" 8 8 pngheight)
if(NOT "0x${pngwidth}" EQUAL width OR NOT "0x${pngheight}" EQUAL height)
    fail("${picture} is 0x${pngwidth} x 0x${pngheight} pixels, not ${width} x ${height}")
endif()

# man's own warnings (and groff's, which it passes on) go to stderr.
foreach(program ${PROGRAMS})
    set(page ${PREFIX}/${MANDIR}/man1/${program}.1.gz)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                            man --warnings -E UTF-8 -l ${page}
                    RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE warned)
    string(TOUPPER "${program}(1)" heading)
    if(NOT status EQUAL 0 OR NOT warned STREQUAL "")
        fail("man -l ${page} (status ${status}):\n${warned}")
    endif()
    string(FIND "${shown}" "${heading}" at)
    if(NOT at EQUAL 0 OR NOT shown MATCHES "\nNAME\n +${program} +- ")
        fail("man -l ${page} does not show the page of ${program}:\n${shown}")
    endif()
endforeach()
