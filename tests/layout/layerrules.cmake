# Reads the layer table (layers.cmake) and answers what the checks ask of it: which row holds
# a path, which rows a row reaches, what a row may do, which folders are a service's backends.
# Defines, in the including scope:
#   layout_rows                 the rows' folders, in the table's order
#   layout_reach_<row>          the rows <row> may include and link, itself included
#   layout_flags_<row>          its flags (TESTING, SDL, STANDARD)
#   layout_services             the platform's services: rows of the form platform/<name>
include_guard()

set(layout_flagnames TESTING SDL STANDARD)

function(layer folder)
    if(folder IN_LIST layout_rows)
        message(FATAL_ERROR "layers.cmake: ${folder} has two rows")
    endif()
    set(arrows "")
    set(flags "")
    foreach(word ${ARGN})
        if(word MATCHES "^[A-Z]+$")
            if(NOT word IN_LIST layout_flagnames)
                message(FATAL_ERROR "layers.cmake: ${folder}: unknown flag ${word}")
            endif()
            list(APPEND flags ${word})
        else()
            list(APPEND arrows ${word})
        endif()
    endforeach()
    set(layout_rows ${layout_rows} ${folder} PARENT_SCOPE)
    set(layout_arrows_${folder} ${arrows} PARENT_SCOPE)
    set(layout_flags_${folder} ${flags} PARENT_SCOPE)
endfunction()

# True (1) in out when path is folder or lies below it.
function(layout_under path folder out)
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0)
        set(${out} 1 PARENT_SCOPE)
    else()
        set(${out} 0 PARENT_SCOPE)
    endif()
endfunction()

set(layout_rows "")
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

foreach(row ${layout_rows})
    foreach(arrow ${layout_arrows_${row}})
        if(NOT arrow IN_LIST layout_rows)
            message(FATAL_ERROR "layers.cmake: ${row} names ${arrow}, which has no row")
        endif()
    endforeach()
endforeach()

# What each row reaches: itself, the rows its arrows name and the rows below those, and theirs
# in turn. The rows below a row's own folder are not its own: a new folder under tools/ that has
# no row of its own may use nothing.
foreach(row ${layout_rows})
    set(reached ${row})
    set(pending ${layout_arrows_${row}})
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST reached)
            continue()
        endif()
        list(APPEND reached ${current})
        foreach(other ${layout_rows})
            layout_under("${other}" "${current}" below)
            if(below)
                list(APPEND pending ${other})
            endif()
        endforeach()
        list(APPEND pending ${layout_arrows_${current}})
    endwhile()
    set(layout_reach_${row} ${reached})
endforeach()

set(layout_services "")
foreach(row ${layout_rows})
    if(row MATCHES "^platform/[^/]+$")
        list(APPEND layout_services ${row})
    endif()
endforeach()

# The row that holds path (a file or folder relative to the tree's root): the longest row
# folder that is path or lies above it; empty when none does. Answers are kept per path.
function(layout_rowof path out)
    if(DEFINED layout_rowcache_${path})
        set(${out} "${layout_rowcache_${path}}" PARENT_SCOPE)
        return()
    endif()
    set(best "")
    string(LENGTH "" bestlength)
    foreach(row ${layout_rows})
        layout_under("${path}" "${row}" below)
        string(LENGTH "${row}" length)
        if(below AND length GREATER bestlength)
            set(best ${row})
            set(bestlength ${length})
        endif()
    endforeach()
    set(layout_rowcache_${path} "${best}" PARENT_SCOPE)
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Sets layout_backends_<service> for every service: the folders of platform/<service>/ under
# root other than internal/ and testing/, as the directory listing has them.
function(layout_listbackends root)
    foreach(service ${layout_services})
        file(GLOB entries LIST_DIRECTORIES true RELATIVE "${root}/${service}"
             "${root}/${service}/*")
        set(backends "")
        foreach(entry ${entries})
            if(IS_DIRECTORY "${root}/${service}/${entry}" AND
               NOT entry MATCHES "^(internal|testing)$")
                list(APPEND backends ${entry})
            endif()
        endforeach()
        set(layout_backends_${service} ${backends} PARENT_SCOPE)
    endforeach()
endfunction()

# The service that holds path (platform/<name>, a row), or empty.
function(layout_serviceof path out)
    set(found "")
    if(path MATCHES "^(platform/[^/]+)/" AND CMAKE_MATCH_1 IN_LIST layout_services)
        set(found ${CMAKE_MATCH_1})
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# May a file or target at path, in row, use SDL? Its row says SDL, or it lies in a service's
# sdl/ backend folder (for a file), or it is a service with an sdl/ backend (for a target,
# which holds its backends' code). Needs layout_listbackends first.
function(layout_maysdl path row out)
    set(may 0)
    if("SDL" IN_LIST layout_flags_${row})
        set(may 1)
    elseif(row IN_LIST layout_services AND "sdl" IN_LIST layout_backends_${row})
        layout_under("${path}" "${row}/sdl" inbackend)
        if(inbackend OR path STREQUAL row)
            set(may 1)
        endif()
    endif()
    set(${out} ${may} PARENT_SCOPE)
endfunction()
