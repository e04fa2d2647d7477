// The platform setup, read once from the environment.
#include "platform/kernel/syssetup.h"

#include "platform/kernel/internal/sysclockstate.h"
#include "platform/kernel/internal/syssetupstate.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syslog.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Turns four environment variables into one setup record by looking their text up in name tables.
// A once-flag limits that reading to a single pass, whether sysplatformsetup or syssetplatform
// comes first. syssetplatform then replaces the whole record and stores the resulting clock choice
// in sysmanualclockon. The record itself is replaced and read without a lock, so it has to be set
// before other threads use it.
struct namedvalue {
    const char* name;
    int32_t value;
};

constexpr namedvalue machinenames[] = {{"sdl", SYSMACHINE_SDL}, {"headless", SYSMACHINE_HEADLESS}};
constexpr namedvalue soundnames[] = {{"auto", SYSSOUND_AUTO},
                                     {"sdl", SYSSOUND_SDL},
                                     {"silent", SYSSOUND_SILENT},
                                     {"headless", SYSSOUND_HEADLESS}};
constexpr namedvalue clocknames[] = {
    {"auto", SYSCLOCK_AUTO}, {"real", SYSCLOCK_REAL}, {"manual", SYSCLOCK_MANUAL}};
constexpr namedvalue depthnames[] = {{"8", 8}, {"15", 15}, {"16", 16}, {"24", 24}, {"32", 32}};

// N is deduced from the table, so tables may differ in length. An unset or empty variable gives
// the fallback silently; matching is exact, so "SDL" in capitals is warned about and falls back.
template <std::size_t N>
int32_t readsetting(const char* variable, const namedvalue (&names)[N], int32_t fallback) {
    const char* text = std::getenv(variable);
    if (!text || !*text) {
        return fallback;
    }
    for (const namedvalue& entry : names) {
        if (std::strcmp(text, entry.name) == 0) {
            return entry.value;
        }
    }
    syslogline(SYSAREA_SETUP, SYSLEVEL_WARNING, "%s=%s is not known; using the default", variable,
               text);
    return fallback;
}

std::once_flag setupread;

} // namespace

syssetup syssetupinforce{SYSMACHINE_SDL, SYSSOUND_AUTO, 0, SYSCLOCK_AUTO};

void sysreadsetuponce() {
    // Threads that arrive during the first read wait here until all four fields are filled.
    std::call_once(setupread, [] {
        syssetupinforce.machine = readsetting("QUORVEX_PLATFORM", machinenames, SYSMACHINE_SDL);
        syssetupinforce.soundoutput = readsetting("QUORVEX_SOUND", soundnames, SYSSOUND_AUTO);
        syssetupinforce.desktopbits = readsetting("QUORVEX_DESKTOP_BITS", depthnames, 0);
        syssetupinforce.clock = readsetting("QUORVEX_CLOCK", clocknames, SYSCLOCK_AUTO);
    });
}

const syssetup& sysplatformsetup() {
    sysreadsetuponce();
    return syssetupinforce;
}

int32_t sysmanualclockchosen() {
    const syssetup& setup = sysplatformsetup();
    if (setup.clock == SYSCLOCK_AUTO) {
        return setup.machine == SYSMACHINE_HEADLESS ? 1 : 0;
    }
    return setup.clock == SYSCLOCK_MANUAL ? 1 : 0;
}

int32_t syssetplatform(const syssetup& setup) {
    // The range checks rely on the sound and clock values being consecutive, 0 to 3 and 0 to 2;
    // the depths have gaps, so each is compared singly.
    const bool known =
        (setup.machine == SYSMACHINE_SDL || setup.machine == SYSMACHINE_HEADLESS) &&
        setup.soundoutput >= SYSSOUND_AUTO && setup.soundoutput <= SYSSOUND_HEADLESS &&
        (setup.desktopbits == 0 || setup.desktopbits == 8 || setup.desktopbits == 15 ||
         setup.desktopbits == 16 || setup.desktopbits == 24 || setup.desktopbits == 32) &&
        setup.clock >= SYSCLOCK_AUTO && setup.clock <= SYSCLOCK_MANUAL;
    if (!known) {
        return SYSERR_BADARGUMENT;
    }
    sysreadsetuponce(); // so that a later first read cannot overwrite this choice
    syssetupinforce = setup;
    // Has to follow the assignment, since sysmanualclockchosen works from the record just stored.
    sysmanualclockon.store(sysmanualclockchosen());
    return 0;
}
