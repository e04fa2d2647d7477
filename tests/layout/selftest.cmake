# Shows that checkincludes.cmake and checklinks.cmake enforce every row and rule of the layer
# table: plants, generated from the table, a use of every row by every row (forbidden or
# allowed, as the table says) and a use of each rule's subject from every row, in a scratch
# tree and a scratch project; runs both checks and compares what they report with what the
# table forbids, line for line. A rule the checks lack is a plant they miss; a rule they apply
# wrongly is a line they report that the table allows. Usage:
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch> -DCXX_COMPILER=<c++> -P selftest.cmake
# The platform's backend folders are taken from SOURCE_DIR's listing, as the checks take them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layerrules.cmake)

foreach(variable SOURCE_DIR WORK_DIR CXX_COMPILER)
    if(NOT ${variable})
        message(FATAL_ERROR "selftest: ${variable} not set")
    endif()
endforeach()
layout_listbackends("${SOURCE_DIR}")
set(allbackends "")
foreach(service ${layout_services})
    list(APPEND allbackends ${layout_backends_${service}})
endforeach()
if(NOT "sdl" IN_LIST allbackends)
    message(FATAL_ERROR "selftest: no platform service in ${SOURCE_DIR} has an sdl/ backend")
endif()

# The tree gets every plant, the clean tree only the allowed ones.
set(tree "${WORK_DIR}/tree")
set(clean "${WORK_DIR}/clean")
file(REMOVE_RECURSE "${WORK_DIR}")

# A header in every row and in every folder of every service, for the plants to include,
# named after its folder so that no include of one finds another beside the including file.
function(header folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} "${folder}/${name}.h" PARENT_SCOPE)
endfunction()
foreach(folder ${layout_rows} stray)
    header("${folder}" path)
    file(WRITE "${tree}/${path}" "#pragma once\n")
    file(WRITE "${clean}/${path}" "#pragma once\n")
endforeach()
file(REMOVE_RECURSE "${clean}/stray")
foreach(service ${layout_services})
    foreach(part internal testing ${layout_backends_${service}})
        header("${service}/${part}" path)
        file(WRITE "${tree}/${path}" "#pragma once\n")
        file(WRITE "${clean}/${path}" "#pragma once\n")
    endforeach()
endforeach()

# Adds the include line to the file; rule is what the check must report, or "" when the
# table allows it.
function(plant file include rule)
    file(APPEND "${tree}/${file}" "${include}\n")
    if(rule)
        set_property(GLOBAL APPEND PROPERTY expected "${file}|${include}|${rule}")
    else()
        file(APPEND "${clean}/${file}" "${include}\n")
    endif()
endfunction()

# The rule a use of target (a header path) from row must break, given the table; empty when
# none. part is the service folder the header is in (internal, testing, a backend) or empty.
function(expectedrule row filepath service part out)
    set(rule "")
    layout_serviceof("${filepath}" ownservice)
    string(REPLACE "platform/" "tests/platform_" testedfolder "${service}")
    layout_under("${filepath}" "${testedfolder}" intests)
    if(NOT service IN_LIST layout_reach_${row})
        set(rule layers)
    elseif(part STREQUAL "internal")
        if(NOT ownservice STREQUAL service AND NOT intests)
            set(rule internal)
        endif()
    elseif(part STREQUAL "testing")
        if(NOT "TESTING" IN_LIST layout_flags_${row} AND
           NOT filepath MATCHES "^platform/[^/]+/testing/")
            set(rule testing)
        endif()
    elseif(part)
        if(NOT ownservice STREQUAL service)
            set(rule backend)
        endif()
    endif()
    set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# The files in a service's folders that plant besides its rows' (below): one in every backend,
# in its testing/ and in its tests' folder.
set(servicefiles "")
foreach(service ${layout_services})
    foreach(part ${layout_backends_${service}} testing)
        list(APPEND servicefiles "${service}/${part}/plants.cpp")
    endforeach()
    string(REPLACE "platform/" "tests/platform_" testedfolder "${service}")
    list(APPEND servicefiles "${testedfolder}/plants.cpp")
endforeach()

# Every row uses every row, the platform's folders, SDL and a library header.
foreach(row ${layout_rows})
    set(file "${row}/plants.cpp")
    foreach(other ${layout_rows})
        header("${other}" path)
        if(other IN_LIST layout_reach_${row})
            plant("${file}" "#include \"${path}\"" "")
        else()
            plant("${file}" "#include \"${path}\"" layers)
        endif()
    endforeach()
    foreach(service ${layout_services})
        foreach(part internal testing ${layout_backends_${service}})
            expectedrule("${row}" "${file}" "${service}" "${part}" rule)
            header("${service}/${part}" path)
            plant("${file}" "#include \"${path}\"" "${rule}")
        endforeach()
    endforeach()
    if("SDL" IN_LIST layout_flags_${row})
        plant("${file}" "#include <SDL2/SDL.h>" "")
    else()
        plant("${file}" "#include <SDL2/SDL.h>" sdl)
    endif()
    if("STANDARD" IN_LIST layout_flags_${row})
        plant("${file}" "#include <png.h>" standard)
    else()
        plant("${file}" "#include <png.h>" "")
    endif()
    plant("${file}" "#include <vector>" "")
    # Resolved beside the file, and escaping it upwards.
    header("${row}" path)
    get_filename_component(name "${path}" NAME)
    plant("${file}" "#include \"${name}\"" "")
    foreach(other ${layout_rows})
        if(NOT other IN_LIST layout_reach_${row})
            string(REGEX REPLACE "[^/]+" ".." up "${row}")
            header("${other}" path)
            plant("${file}" "#include \"${up}/${path}\"" layers)
            break()
        endif()
    endforeach()
endforeach()

# The service folders use their own and the other services' folders, and SDL.
foreach(file ${servicefiles})
    get_filename_component(folder "${file}" DIRECTORY)
    layout_rowof("${folder}" row)
    foreach(service ${layout_services})
        foreach(part internal testing ${layout_backends_${service}})
            expectedrule("${row}" "${file}" "${service}" "${part}" rule)
            header("${service}/${part}" path)
            plant("${file}" "#include \"${path}\"" "${rule}")
        endforeach()
    endforeach()
    layout_maysdl("${file}" "${row}" maysdl)
    if(maysdl)
        plant("${file}" "#include <SDL.h>" "")
    else()
        plant("${file}" "#include <SDL.h>" sdl)
    endif()
endforeach()

# Files no row holds, an include of one, and an include of nothing in the tree.
file(WRITE "${tree}/stray/plants.cpp" "int planted;\n")
file(WRITE "${tree}/rootplant.cpp" "int planted;\n")
set_property(GLOBAL APPEND PROPERTY expected "stray/plants.cpp|-|norow" "stray/stray.h|-|norow"
                                             "rootplant.cpp|-|norow")
list(GET layout_rows 0 firstrow)
plant("${firstrow}/plants.cpp" "#include \"stray/stray.h\"" norow)
plant("${firstrow}/plants.cpp" "#include \"nowhere.h\"" unresolved)

# What a check printed: the set of "file|include|rule" (or "target|linked|rule") it reported.
function(reported text pattern out)
    set(found "")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line ${lines})
        if(line MATCHES "${pattern}")
            list(APPEND found "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

set(failures "")
# Compares what a check reported with what the table forbids.
function(compare name expected found result)
    set(problems "")
    foreach(item ${expected})
        if(NOT item IN_LIST found)
            list(APPEND problems "  missed: ${item}")
        endif()
    endforeach()
    foreach(item ${found})
        if(NOT item IN_LIST expected)
            list(APPEND problems "  reported, but allowed or under another rule: ${item}")
        endif()
    endforeach()
    if(result EQUAL 0)
        list(APPEND problems "  the check passed")
    endif()
    if(problems)
        string(REPLACE ";" "\n" problems "${problems}")
        set(failures "${failures}${name}:\n${problems}\n" PARENT_SCOPE)
    endif()
endfunction()

# The links: a scratch project with a library in every row, the test controls (a library built
# from a testing/ folder only) and SDL under a name that does not say so, and a library per row
# that links all of them, in each of the ways a link line can be written.
set(lines "cmake_minimum_required(VERSION 3.25)\nproject(plants CXX)\n"
          "include([[${CMAKE_CURRENT_LIST_DIR}/linkgraph.cmake]])\n")
function(library name source)
    file(WRITE "${tree}/${source}" "int ${name};\n")
    set(lines ${lines} "add_library(${name} STATIC ${source})\n" PARENT_SCOPE)
endfunction()
foreach(row ${layout_rows})
    string(REPLACE "/" "_" id "${row}")
    library(row_${id} "${row}/row_${id}.cpp")
endforeach()
library(controls platform/kernel/testing/controls.cpp)
library(stray stray/stray.cpp)
list(APPEND lines "add_library(video INTERFACE IMPORTED)\n"
                  "set_target_properties(video PROPERTIES\n"
                  "                      INTERFACE_LINK_LIBRARIES /usr/lib/libSDL2.so)\n"
                  "target_link_libraries(stray PRIVATE row_app)\n")
set_property(GLOBAL APPEND PROPERTY expected "stray/stray.cpp|-|norow")
set_property(GLOBAL APPEND PROPERTY expectedlinks "stray|row_app|norow")

set(forms PUBLIC PRIVATE INTERFACE GROUP)
set(formindex 0)
foreach(row ${layout_rows})
    string(REPLACE "/" "_" id "${row}")
    library(from_${id} "${row}/from_${id}.cpp")
    set(uses "")
    foreach(other ${layout_rows})
        string(REPLACE "/" "_" otherid "${other}")
        if(other IN_LIST layout_reach_${row})
            list(APPEND uses "row_${otherid}|")
        else()
            list(APPEND uses "row_${otherid}|layers")
        endif()
    endforeach()
    if(NOT "platform/kernel" IN_LIST layout_reach_${row})
        list(APPEND uses "controls|layers")
    elseif("TESTING" IN_LIST layout_flags_${row})
        list(APPEND uses "controls|")
    else()
        list(APPEND uses "controls|testing")
    endif()
    layout_maysdl("${row}" "${row}" maysdl)
    foreach(sdl video SDL2)
        if(maysdl)
            list(APPEND uses "${sdl}|")
        else()
            list(APPEND uses "${sdl}|sdl")
        endif()
    endforeach()
    list(APPEND uses "stray|norow")
    foreach(use ${uses})
        string(REPLACE "|" ";" use "${use}")
        list(GET use 0 linked)
        list(GET use 1 rule)
        list(GET forms ${formindex} form)
        math(EXPR formindex "(${formindex} + 1) % 4")
        if(form STREQUAL "GROUP")
            list(APPEND lines "target_link_libraries(from_${id} PRIVATE "
                              "\"$<LINK_GROUP:RESCAN,${linked}>\")\n")
        else()
            list(APPEND lines "target_link_libraries(from_${id} ${form} ${linked})\n")
        endif()
        if(rule)
            set_property(GLOBAL APPEND PROPERTY expectedlinks "from_${id}|${linked}|${rule}")
        endif()
    endforeach()
endforeach()
list(APPEND lines "layout_writelinkgraph([[${tree}]] [[${WORK_DIR}/linkgraph.txt]])\n")
list(JOIN lines "" text)
file(WRITE "${tree}/CMakeLists.txt" "${text}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK_DIR}/build
                        -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "selftest: the scratch project does not configure:\n${out}${err}")
endif()
# The same graph with the forbidden links left out must pass.
get_property(expectedlinks GLOBAL PROPERTY expectedlinks)
file(STRINGS "${WORK_DIR}/linkgraph.txt" graph)
set(allowedgraph "")
foreach(edge ${graph})
    string(REPLACE "|" ";" fields "${edge}")
    list(GET fields 1 target)
    list(GET fields 4 linked)
    string(REGEX MATCH "^[^ ]*" linked "${linked}")
    set(forbidden 0)
    foreach(rule layers testing sdl norow)
        if("${target}|${linked}|${rule}" IN_LIST expectedlinks)
            set(forbidden 1)
        endif()
    endforeach()
    if(NOT forbidden)
        string(APPEND allowedgraph "${edge}\n")
    endif()
endforeach()
file(WRITE "${WORK_DIR}/allowedgraph.txt" "${allowedgraph}")

foreach(which linkgraph allowedgraph)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DGRAPH=${WORK_DIR}/${which}.txt
                            -P ${CMAKE_CURRENT_LIST_DIR}/checklinks.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    reported("${out}${err}" "^link ([^ ]+) -> ([^ ]+)  \\(([a-z]+): " found)
    if(which STREQUAL "linkgraph")
        compare("checklinks on every planted link" "${expectedlinks}" "${found}" ${result})
    elseif(NOT result EQUAL 0 OR found)
        string(APPEND failures "checklinks on the allowed links only failed:\n${out}${err}\n")
    endif()
endforeach()

# Whatever the rows become, the table must keep forbidding these: the wrong includes and links
# the layers exist to stop (each is one of the plants above).
set(mustforbid
    "base/plants.cpp|#include \"shell/shell.h\"|layers"
    "video/plants.cpp|#include \"sound/sound.h\"|layers"
    "platform/core/plants.cpp|#include \"app/app.h\"|layers"
    "draw/plants.cpp|#include \"base/base.h\"|layers"
    "platform/kernel/plants.cpp|#include \"platform/core/platform_core.h\"|layers"
    "platform/display/plants.cpp|#include \"platform/sound/platform_sound.h\"|layers"
    "platform/core/plants.cpp|#include \"tests/tests.h\"|layers"
    "platform/kernel/plants.cpp|#include \"tools/common/tools_common.h\"|layers"
    "input/plants.cpp|#include \"tools/tools.h\"|layers"
    "sound/plants.cpp|#include \"tests/tests.h\"|layers"
    "app/plants.cpp|#include \"tools/import/tools_import.h\"|layers"
    "app/plants.cpp|#include \"tests/tests.h\"|layers"
    "household/plants.cpp|#include \"app/app.h\"|layers"
    "views/plants.cpp|#include \"shell/shell.h\"|layers"
    "video/plants.cpp|#include \"platform/display/internal/platform_display_internal.h\"|internal"
    "shell/plants.cpp|#include <SDL2/SDL.h>|sdl"
    "app/plants.cpp|#include <SDL2/SDL.h>|sdl"
    "platform/display/plants.cpp|#include <SDL2/SDL.h>|sdl"
    "platform/sound/plants.cpp|#include \"platform/sound/testing/platform_sound_testing.h\"|testing"
    "sound/plants.cpp|#include \"platform/sound/silent/platform_sound_silent.h\"|backend")
set(mustforbidlinks "from_tools_import|row_app|layers" "from_tools_export|row_shell|layers"
                    "from_tools_snapshot|row_shell|layers" "from_household|video|sdl"
                    "from_app|controls|testing" "from_platform_kernel|row_platform_core|layers")
get_property(expected GLOBAL PROPERTY expected)
get_property(expectedlinks GLOBAL PROPERTY expectedlinks)
foreach(case ${mustforbid})
    if(NOT case IN_LIST expected)
        string(APPEND failures "the table allows ${case}\n")
    endif()
endforeach()
foreach(case ${mustforbidlinks})
    if(NOT case IN_LIST expectedlinks)
        string(APPEND failures "the table allows the link ${case}\n")
    endif()
endforeach()

# The includes.
foreach(which tree clean)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${${which}}
                            -P ${CMAKE_CURRENT_LIST_DIR}/checkincludes.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    reported("${out}${err}" "^([^ ]+): (.*)  \\(([a-z]+): " found)
    if(which STREQUAL "tree")
        get_property(expected GLOBAL PROPERTY expected)
        compare("checkincludes on every plant" "${expected}" "${found}" ${result})
    elseif(NOT result EQUAL 0 OR found)
        string(APPEND failures "checkincludes on the allowed plants only failed:\n${out}${err}\n")
    endif()
endforeach()

if(failures)
    message("${failures}")
    message(FATAL_ERROR "selftest: the checks do not enforce the table")
endif()
message(STATUS "selftest: every planted use judged as the table says")
