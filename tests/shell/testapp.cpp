/*
 * Implements the application hooks from one global record, testapp, which a test fills in
 * beforehand and inspects afterwards.
 */
#include "tests/shell/testapp.h"

#include "input/input.h"
#include "shell/apphooks.h"
#include "shell/shell.h"

testapplication testapp;

void resettestapp() {
    // Zeroes the counters and hook pointers too, so nothing carries over from an earlier test.
    testapp = testapplication{};
    testapp.title = "Shell test";
    testapp.sizable = 1;
    testapp.width = 640;
    testapp.height = 480;
    testapp.bits = 32;
    testapp.fullscreen = 0;
    testapp.zoom = 1;
    testapp.keyboard = 1;
    testapp.mouse = 0;
}

int32_t appinit(int32_t argc, char** argv) {
    ++testapp.inits;
    testapp.arguments.assign(argv, argv + argc);
    apptitle = testapp.title;
    dispsizable = testapp.sizable;
    dispwidth = testapp.width;
    dispheight = testapp.height;
    dispbits = testapp.bits;
    dispfullscreen = testapp.fullscreen;
    dispzoom = testapp.zoom;
    // The mouse flag comes first here, although the record lists the keyboard first.
    setacquire(testapp.mouse, testapp.keyboard);
    return testapp.initresult;
}

void appframe() {
    ++testapp.frames;
    if (testapp.onframe) {
        testapp.onframe();
    } else {
        requestclose();
    }
}

void appquit() {
    ++testapp.quits;
    if (testapp.onquit) {
        testapp.onquit();
    }
}
