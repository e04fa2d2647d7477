// Headless output: nothing runs by itself; a test program mixes with dsstepoutput
// (testing/soundtesting.h), so play positions move exactly as far as it says.
#include "platform/kernel/syssetup.h"
#include "platform/sound/internal/soundoutputs.h"

namespace {

int32_t openheadless(dsdevicestate*) {
    return DS_OK;
}

void closeheadless(dsdevicestate*) {}

const char* headlessfailure() {
    return "";
}

} // namespace

const dsoutputtable dsheadlessoutput{
    .kind = SYSSOUND_HEADLESS,
    .open = openheadless,
    .close = closeheadless,
    .failure = headlessfailure,
};
