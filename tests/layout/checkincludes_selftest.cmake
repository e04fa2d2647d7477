# Shows that checkincludes.cmake catches each kind of forbidden include and lets the allowed
# ones pass: builds small scratch trees under WORK_DIR and runs the check on each. Usage:
#   cmake -DCHECK=<checkincludes.cmake> -DWORK_DIR=<scratch folder> -P checkincludes_selftest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Writes a tree holding a public header of every layer and the platform's service folders,
# then the file rel with the one include line given.
function(maketree dir rel include)
    file(REMOVE_RECURSE "${dir}")
    foreach(header app/app.h draw/fillrect.h shell/shell.h video/video.h input/input.h
                   sound/sound.h base/shellstate.h platform/platform.h platform/core/wintypes.h
                   platform/core/internal/corestate.h platform/core/sdl/sdlmachine.h
                   platform/core/headless/headlessmachine.h platform/core/testing/coretesting.h
                   platform/kernel/internal/sysstate.h)
        file(WRITE "${dir}/${header}" "#pragma once\n")
    endforeach()
    file(WRITE "${dir}/${rel}" "// planted\n${include}\nint planted;\n")
endfunction()

# Runs the check on one tree; expected is "fail" or "pass".
function(expect name expected rel include)
    set(dir "${WORK_DIR}/${name}")
    maketree("${dir}" "${rel}" "${include}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${CHECK}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(report "${out}${err}")
    if(expected STREQUAL "fail")
        # It must fail and name the planted file, and nothing else.
        string(REGEX MATCHALL "[^\n]*\\(([a-z]+): [^\n]*" lines "${report}")
        list(LENGTH lines count)
        if(result EQUAL 0 OR NOT count EQUAL 1 OR NOT report MATCHES "${rel}: ")
            list(APPEND failures "${name}: expected one forbidden include in ${rel}:\n${report}")
        endif()
    elseif(NOT result EQUAL 0)
        list(APPEND failures "${name}: expected to pass:\n${report}")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Forbidden.
expect(platformupward fail platform/display/blit.cpp "#include \"app/app.h\"")
expect(platformtoshell fail platform/platform.h "#include \"shell/shell.h\"")
expect(platformtosound fail platform/sound/mix.cpp "#include \"sound/sound.h\"")
expect(shelltoapp fail shell/winmain.cpp "#include \"app/app.h\"")
expect(videotoapp fail video/present.cpp "#include \"app/app.h\"")
expect(platformtobase fail platform/core/window.cpp "#include \"base/shellstate.h\"")
expect(videotoshell fail video/present.cpp "#include \"shell/shell.h\"")
expect(videotosound fail video/present.cpp "#include \"sound/sound.h\"")
expect(inputtoshell fail input/keyboard.cpp "#include \"shell/shell.h\"")
expect(inputtovideo fail input/mousewindow.cpp "#include \"video/video.h\"")
expect(inputtosound fail input/keyboard.cpp "#include \"sound/sound.h\"")
expect(soundtoshell fail sound/mixdevice.cpp "#include \"shell/shell.h\"")
expect(soundtovideo fail sound/mixdevice.cpp "#include \"video/video.h\"")
expect(soundtoinput fail sound/mixdevice.cpp "#include \"input/input.h\"")
expect(basetoshell fail base/shellstate.cpp "#include \"shell/shell.h\"")
expect(basetovideo fail base/shellstate.h "#include \"video/video.h\"")
expect(basetoinput fail base/keyqueue.cpp "#include \"input/input.h\"")
expect(basetosound fail base/shellstate.cpp "#include \"sound/sound.h\"")
expect(basetoapp fail base/displaysettings.cpp "#include \"app/app.h\"")
expect(basetodraw fail base/shellmemory.cpp "#include \"draw/fillrect.h\"")
expect(baserelativeescape fail base/timer.cpp "#include \"../shell/shell.h\"")
expect(drawtovideo fail draw/fillrect.cpp "#include \"video/video.h\"")
expect(drawtoplatform fail draw/printtext.cpp "#include \"platform/platform.h\"")
expect(drawtolibrary fail draw/printtext.cpp "#include <SDL2/SDL.h>")
expect(drawrelativeescape fail draw/fillrect.cpp "#include \"../shell/shell.h\"")
expect(shelltointernal fail shell/winmain.cpp "#include \"platform/core/internal/corestate.h\"")
expect(apptosdl fail app/loaddata.cpp "#include \"platform/core/sdl/sdlmachine.h\"")
expect(servicetoother fail platform/display/surface.cpp
       "#include \"platform/kernel/internal/sysstate.h\"")
expect(testtoheadless fail tests/platform_core/window_test.cpp
       "#include \"platform/core/headless/headlessmachine.h\"")
expect(testtoother fail tests/platform_display/blit_test.cpp
       "#include \"platform/core/internal/corestate.h\"")
expect(tooltotesting fail tools/snapshot/snapshot.cpp
       "#include \"platform/core/testing/coretesting.h\"")
expect(benchtotesting fail bench/picture_bench.cpp
       "#include \"platform/core/testing/coretesting.h\"")
expect(relativeinternal fail video/present.cpp "#include \"../platform/core/internal/corestate.h\"")

# Allowed.
expect(apptoshell pass app/appinit.cpp "#include \"shell/shell.h\"")
expect(apptobase pass app/appframe.cpp "#include \"base/shellstate.h\"")
expect(shelltovideo pass shell/winmain.cpp "#include \"video/video.h\"")
expect(shelltoinput pass shell/winmain.cpp "#include \"input/input.h\"")
expect(shelltosound pass shell/winmain.cpp "#include \"sound/sound.h\"")
expect(shelltobase pass shell/winmain.cpp "#include \"base/shellstate.h\"")
expect(videotoinput pass video/suspend.cpp "#include \"input/input.h\"")
expect(videotobase pass video/present.cpp "#include \"base/shellstate.h\"")
expect(videotodraw pass video/framelock.cpp "#include \"draw/fillrect.h\"")
expect(inputtobase pass input/keyboard.cpp "#include \"base/shellstate.h\"")
expect(soundtobase pass sound/mixdevice.cpp "#include \"base/shellstate.h\"")
expect(basetoplatform pass base/shellstate.h "#include \"platform/platform.h\"")
expect(basetobase pass base/shellstate.cpp "#include \"shellstate.h\"")
expect(shelltestapp pass tests/shell/appframe_test.cpp "#include \"app/app.h\"")
expect(apptoplatform pass app/loaddata.cpp "#include \"platform/platform.h\"")
expect(apptoservice pass app/loaddata.cpp "#include \"platform/core/wintypes.h\"")
expect(drawtodraw pass draw/printtext.cpp "#include \"draw/fillrect.h\"")
expect(drawtostd pass draw/printtext.cpp "#include <cstdio>")
expect(backendtointernal pass platform/core/sdl/sdlmachine.cpp
       "#include \"platform/core/internal/corestate.h\"")
expect(testingtoheadless pass platform/core/testing/scripts.cpp
       "#include \"platform/core/headless/headlessmachine.h\"")
expect(testtoowninternal pass tests/platform_core/window_test.cpp
       "#include \"platform/core/internal/corestate.h\"")
expect(testtotesting pass tests/app/loaddata_test.cpp
       "#include \"platform/core/testing/coretesting.h\"")
expect(besideinclude pass platform/core/sdl/keytable.cpp "#include \"sdlmachine.h\"")

if(failures)
    foreach(f ${failures})
        message("${f}")
    endforeach()
    message(FATAL_ERROR "checkincludes_selftest: the check misjudged a tree")
endif()
message(STATUS "checkincludes_selftest: every planted include judged as expected")
