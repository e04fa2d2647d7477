# Builds the Debian package with CPack into a fresh folder and checks it as a user's system
# would: its control fields (Depends found by dpkg-shlibdeps), its contents, lintian without an
# error, and the programs of the package extracted into a temporary root run there.
#     cmake -DBUILD_DIR=... -DWORK=... "-DPROGRAMS=a;b" -DAPP_ID=...
#           "-DICON_SIZES=16;..." -DVERSION=1.0 -P package_test.cmake
function(fail text)
    message(FATAL_ERROR "${text}")
endfunction()

foreach(tool dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev lintian:lintian)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 name)
    list(GET tool 1 package)
    find_program(found_${name} ${name})
    if(NOT found_${name})
        fail("${name} is missing: tools/install-deps installs it (Debian package ${package})")
    endif()
endforeach()

# cpack builds the whole project first (its preinstall step): after a full build, nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND cpack -G DEB -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE packed OUTPUT_VARIABLE packlog ERROR_VARIABLE packlog)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${WORK}/quorvex_${VERSION}_${arch}.deb)
if(NOT packed EQUAL 0 OR NOT EXISTS ${deb})
    fail("cpack did not write ${deb} (status ${packed}):\n${packlog}")
endif()

# The control fields; Depends names the C library at least when dpkg-shlibdeps has run.
execute_process(COMMAND dpkg-deb --field ${deb} Package Version Architecture Section Maintainer
                        Depends
                OUTPUT_VARIABLE fields)
foreach(field "Package: quorvex" "Version: ${VERSION}" "Architecture: ${arch}"
              "Section: science" "Maintainer: [^\n]+ <[^\n]+@[^\n]+>"
              "Depends: [^\n]*libc6 \\(>= " "Depends: [^\n]*libpng16-16 \\(>= ")
    if(NOT fields MATCHES "(^|\n)${field}")
        fail("dpkg-deb --field ${deb} lacks '${field}':\n${fields}")
    endif()
endforeach()
execute_process(COMMAND dpkg-deb --info ${deb} RESULT_VARIABLE status OUTPUT_VARIABLE info)
if(NOT status EQUAL 0 OR NOT info MATCHES "Description: viewer for a household solar-power log\n ")
    fail("dpkg-deb --info ${deb} (status ${status}):\n${info}")
endif()

# Everything under /usr; each file a user needs in its place.
execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
string(REGEX MATCHALL "\\./[^\n]*" paths "${contents}")
set(expected ./usr/share/quorvex/quodata.txt ./usr/share/quorvex/meter.csv
             ./usr/share/quorvex/quorvex.ini ./usr/share/applications/${APP_ID}.desktop
             ./usr/share/metainfo/${APP_ID}.metainfo.xml ./usr/share/doc/quorvex/copyright
             ./usr/share/doc/quorvex/changelog.gz)
foreach(program ${PROGRAMS})
    list(APPEND expected ./usr/bin/${program} ./usr/share/man/man1/${program}.1.gz)
endforeach()
foreach(size ${ICON_SIZES})
    list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path ${expected})
    list(FIND paths ${path} at)
    if(at EQUAL -1)
        fail("${deb} lacks ${path}:\n${contents}")
    endif()
endforeach()
foreach(path ${paths})
    if(NOT path MATCHES "^\\./(usr/.*)?$")
        fail("${deb} holds ${path}, outside /usr")
    endif()
endforeach()

# Errors fail; the warnings and notes it gives are shown in the test's output.
execute_process(COMMAND lintian --allow-root --no-tag-display-limit ${deb}
                RESULT_VARIABLE linted OUTPUT_VARIABLE lint ERROR_VARIABLE lint)
message(STATUS "lintian ${deb}:\n${lint}")
if(lint MATCHES "(^|\n)E: ")
    fail("lintian finds errors in ${deb}")
endif()

set(root ${WORK}/root)
execute_process(COMMAND dpkg-deb -x ${deb} ${root} RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0)
    fail("dpkg-deb -x ${deb} failed")
endif()
# The entry names the installed places, not the folder the package was staged in.
file(STRINGS ${root}/usr/share/applications/${APP_ID}.desktop lines)
foreach(line "Exec=\"/usr/bin/quorvex\" --compact --last-log %f" "Path=/usr/share/quorvex")
    list(FIND lines "${line}" at)
    if(at EQUAL -1)
        fail("the packaged entry lacks the line '${line}':\n${lines}")
    endif()
endforeach()
execute_process(COMMAND ${root}/usr/bin/quorvex-snapshot --version RESULT_VARIABLE status
                OUTPUT_VARIABLE version ERROR_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "quorvex-snapshot ${VERSION}\n")
    fail("the packaged quorvex-snapshot --version (status ${status}) says: ${version}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/exportsample.cmake)
exportsample(${root}/usr/bin/quorvex-export ${root}/usr/share/quorvex)
