# Checks the link graph of a configured build (written by linkgraph.cmake) against the layer
# table (layers.cmake). Usage:
#   cmake -DSOURCE_DIR=<tree> -DGRAPH=<linkgraph.txt> -P checklinks.cmake
# A direct link is forbidden, with the rule named in its line, when
#   norow     the target or the one it links lies in no row of the table
#   layers    the linked target's row is not one that the linking target's row reaches
#   testing   it links the test controls (a target built from testing/ folders only) outside
#             a TESTING row
#   sdl       it links SDL (by name, library or include folder) outside an SDL row and the
#             services with an sdl/ backend
# Prints one line per forbidden link, "link <target> -> <linked>  (rule: why)", and fails
# when there is any.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layerrules.cmake)

foreach(variable SOURCE_DIR GRAPH)
    if(NOT ${variable})
        message(FATAL_ERROR "checklinks: ${variable} not set")
    endif()
endforeach()
get_filename_component(root "${SOURCE_DIR}" ABSOLUTE)
layout_listbackends("${root}")

if(NOT EXISTS "${GRAPH}")
    message(FATAL_ERROR "checklinks: no link graph at ${GRAPH}: configure the build first")
endif()
file(STRINGS "${GRAPH}" edges REGEX "\\|")
list(LENGTH edges edgecount)
if(edgecount EQUAL 0)
    message(FATAL_ERROR "checklinks: ${GRAPH} holds no links")
endif()

set(violations "")
foreach(edge ${edges})
    string(REPLACE "|" ";" fields "${edge}")
    list(LENGTH fields fieldcount)
    if(NOT fieldcount EQUAL 5)
        # An external with nothing to say about it has an empty last field.
        list(APPEND fields "")
    endif()
    list(GET fields 0 folder)
    list(GET fields 1 target)
    list(GET fields 2 kind)
    list(GET fields 3 linkedfolder)
    list(GET fields 4 linked)
    layout_rowof("${folder}" row)
    set(problem "")
    if(kind STREQUAL "external")
        string(REGEX MATCH "^[^ ]*" shown "${linked}")
    else()
        set(shown "${linked}")
    endif()
    if(row STREQUAL "")
        set(problem "norow: no row of the table holds ${folder}/")
    elseif(kind STREQUAL "external")
        if(linked MATCHES "SDL")
            layout_maysdl("${folder}" "${row}" maysdl)
            if(NOT maysdl)
                set(problem "sdl: SDL only in the services with an sdl/ backend, tests/ and bench/")
            endif()
        endif()
    else()
        layout_rowof("${linkedfolder}" linkedrow)
        if(linkedrow STREQUAL "")
            set(problem "norow: no row of the table holds ${linkedfolder}/")
        elseif(NOT linkedrow IN_LIST layout_reach_${row})
            set(problem "layers: ${row}/ may not use ${linkedrow}/")
        elseif(kind STREQUAL "testing" AND NOT "TESTING" IN_LIST layout_flags_${row})
            set(problem "testing: test controls only for tests/ and bench/")
        endif()
    endif()
    if(problem)
        list(APPEND violations "link ${target} -> ${shown}  (${problem})")
    endif()
endforeach()

if(violations)
    list(LENGTH violations count)
    foreach(v ${violations})
        message("${v}")
    endforeach()
    message(FATAL_ERROR "checklinks: ${count} forbidden link(s): the rows are in "
                        "tests/layout/layers.cmake; move the code to a folder its row reaches, "
                        "or change the table with the design")
endif()
message(STATUS "checklinks: ${edgecount} links keep to the layers")
