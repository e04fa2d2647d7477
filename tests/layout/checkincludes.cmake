# Checks the include arrows between the layers. Usage:
#   cmake -DSOURCE_DIR=<tree> -P checkincludes.cmake
# Every quoted include of every source file is resolved (beside the including file first,
# then from the tree's root) and held against these rules:
#   upward    a file in platform/ includes app/, draw/, shell/, video/, input/, sound/ or
#             base/; a file in shell/, video/, input/, sound/ or base/ includes app/, draw/
#             or one of those five folders that its arrows do not reach. Each layer and
#             what it may include:
#                 shell -> video, input, sound, base    (never app/: the application is
#                 video -> input, base, draw             reached through the hooks of
#                 input -> base                          shell/apphooks.h)
#                 sound -> base
#                 base  -> (platform/ only)
#   data      a file in household/ includes anything but household/ and platform/kernel/; a
#             file in views/ anything but views/, household/ and draw/
#   draw      a file in draw/ includes a project header outside draw/, or a library header
#             (an angle include with a folder, such as <SDL2/SDL.h>)
#   backend   a file outside platform/<service>/ includes that service's internal/, sdl/ or
#             headless/ headers; tests/platform_<service>/ may include its internal/
#   testing   a program file (app, draw, base, shell, video, input, sound, tools, bench)
#             includes a platform/<service>/testing/ header
# Prints one line per forbidden include and fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "checkincludes: SOURCE_DIR not set")
endif()
get_filename_component(root "${SOURCE_DIR}" ABSOLUTE)

set(scanned app draw household views base shell video input sound platform tools bench tests)
set(programlayers app draw household views base shell video input sound tools bench)
set(upperlayers app draw household views shell video input sound base)
set(subsystemlayers shell video input sound base)
set(arrowtargets app draw household views shell video input sound base)
set(allowed_shell video input sound base)
set(allowed_video input base draw)
set(allowed_input base)
set(allowed_sound base)
set(allowed_base "")

set(files "")
foreach(dir ${scanned})
    if(IS_DIRECTORY "${root}/${dir}")
        file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}"
             "${root}/${dir}/*.h" "${root}/${dir}/*.hpp" "${root}/${dir}/*.cpp"
             "${root}/${dir}/*.c" "${root}/${dir}/*.inc")
        list(APPEND files ${found})
    endif()
endforeach()
list(SORT files)

set(violations "")
set(checked 0)
foreach(file ${files})
    string(REGEX MATCH "^[^/]+" layer "${file}")
    get_filename_component(filedir "${file}" DIRECTORY)
    # The platform service the file belongs to, if any.
    set(ownservice "")
    if(file MATCHES "^platform/([^/]+)/")
        set(ownservice "${CMAKE_MATCH_1}")
    endif()
    set(testedservice "")
    if(file MATCHES "^tests/platform_([^/]+)/")
        set(testedservice "${CMAKE_MATCH_1}")
    endif()

    file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        math(EXPR checked "${checked} + 1")
        set(problem "")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(written "${CMAKE_MATCH_1}")
            # Beside the including file first, as the compiler looks; else from the root.
            get_filename_component(beside "${root}/${filedir}/${written}" ABSOLUTE)
            if(EXISTS "${beside}" AND NOT IS_DIRECTORY "${beside}")
                file(RELATIVE_PATH target "${root}" "${beside}")
            else()
                get_filename_component(fromroot "${root}/${written}" ABSOLUTE)
                file(RELATIVE_PATH target "${root}" "${fromroot}")
            endif()
            string(REGEX MATCH "^[^/]+" targetlayer "${target}")

            if(layer STREQUAL "platform" AND targetlayer IN_LIST upperlayers)
                set(problem "upward: platform/ includes ${targetlayer}/")
            elseif(layer IN_LIST subsystemlayers AND targetlayer IN_LIST arrowtargets AND
                   NOT targetlayer STREQUAL layer AND
                   NOT targetlayer IN_LIST allowed_${layer})
                set(problem "upward: ${layer}/ includes ${targetlayer}/")
            elseif(layer STREQUAL "household" AND NOT targetlayer STREQUAL "household" AND
                   NOT target MATCHES "^platform/kernel/")
                set(problem "data: household/ includes ${target}")
            elseif(layer STREQUAL "views" AND NOT targetlayer MATCHES "^(views|household|draw)$")
                set(problem "data: views/ includes ${target}")
            elseif(layer STREQUAL "draw" AND NOT targetlayer STREQUAL "draw")
                set(problem "draw: draw/ includes ${target}, outside draw/")
            elseif(target MATCHES "^platform/([^/]+)/(internal|sdl|headless)/")
                set(service "${CMAKE_MATCH_1}")
                set(kind "${CMAKE_MATCH_2}")
                if(NOT ownservice STREQUAL service AND
                   NOT (kind STREQUAL "internal" AND testedservice STREQUAL service))
                    set(problem "backend: ${kind}/ headers of platform/${service}/ are its own")
                endif()
            elseif(target MATCHES "^platform/[^/]+/testing/" AND layer IN_LIST programlayers)
                set(problem "testing: program code includes a test-control header")
            endif()
        elseif(layer STREQUAL "draw" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*/[^>]*)>")
            set(problem "draw: draw/ includes the library header <${CMAKE_MATCH_1}>")
        endif()
        if(problem)
            string(STRIP "${line}" shown)
            list(APPEND violations "${file}: ${shown}  (${problem})")
        endif()
    endforeach()
endforeach()

list(LENGTH files filecount)
if(filecount EQUAL 0)
    message(FATAL_ERROR "checkincludes: no source files under ${root}")
endif()
if(violations)
    list(LENGTH violations count)
    foreach(v ${violations})
        message("${v}")
    endforeach()
    message(FATAL_ERROR "checkincludes: ${count} forbidden include(s)")
endif()
message(STATUS "checkincludes: ${checked} includes in ${filecount} files keep to the layers")
