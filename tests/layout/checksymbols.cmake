# Checks that programs carry no test control. Usage:
#   cmake -DNM=<nm> -DTESTING=<libquorvex_platform_testing.a> -DPROGRAMS=<a;b;...>
#         [-DEXPECT_CONTROLS=ON] -P checksymbols.cmake
# The test controls are the global functions and data that the testing library defines
# (sysarmfault, the scripted machine events, the stepped sound output, ...). By default the
# check fails when a program defines any of them; with EXPECT_CONTROLS it fails unless every
# program does (to show, on a test program, that the check sees them).
cmake_minimum_required(VERSION 3.25)

foreach(variable NM TESTING PROGRAMS)
    if(NOT ${variable})
        message(FATAL_ERROR "checksymbols: ${variable} not set")
    endif()
endforeach()

# The strong global definitions (code, data, zeroed data) in a file, mangled.
function(definedsymbols file out)
    execute_process(COMMAND ${NM} --defined-only --extern-only "${file}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "checksymbols: ${NM} ${file} failed: ${err}")
    endif()
    string(REGEX MATCHALL "[0-9a-fA-F]+ [TDBR] [^\n]+" entries "${listing}")
    set(names "")
    foreach(entry ${entries})
        string(REGEX REPLACE "^[0-9a-fA-F]+ [TDBR] " "" name "${entry}")
        list(APPEND names "${name}")
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

definedsymbols("${TESTING}" controls)
# sysarmfault is the one control every test program reaches; without it the list is wrong.
if(NOT controls MATCHES "sysarmfault")
    message(FATAL_ERROR "checksymbols: ${TESTING} does not define sysarmfault")
endif()
list(LENGTH controls controlcount)

set(failures "")
foreach(program ${PROGRAMS})
    definedsymbols("${program}" defined)
    set(found "")
    foreach(symbol ${controls})
        if(symbol IN_LIST defined)
            list(APPEND found "${symbol}")
        endif()
    endforeach()
    get_filename_component(name "${program}" NAME)
    if(EXPECT_CONTROLS)
        if(NOT found)
            list(APPEND failures "${name} carries none of the ${controlcount} test controls")
        endif()
    elseif(found)
        list(JOIN found " " shown)
        list(APPEND failures "${name} carries test controls: ${shown}")
    endif()
endforeach()

if(failures)
    foreach(f ${failures})
        message("${f}")
    endforeach()
    message(FATAL_ERROR "checksymbols: failed")
endif()
message(STATUS "checksymbols: ${PROGRAMS} judged against ${controlcount} test controls")
