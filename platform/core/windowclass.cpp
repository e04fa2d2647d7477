// The window class registry.
#include "platform/core/internal/winstate.h"
#include "platform/kernel/sysfault.h"

#include <cstring>

// Keeps the window classes in a fixed table, where a class is identified by name and instance
// together. Registration fills the first free slot, and createwindow finds the record through
// winlookupclass and copies the procedure out of it.
std::array<winclassrecord, WIN_MAXCLASSES> winclasstable{};

namespace {

// Exact, case-sensitive match of name and instance; -1 when there is none. name must not be null,
// so callers check first.
int32_t findclass(const char* name, instancehandle instance) {
    for (int32_t i = 0; i < WIN_MAXCLASSES; i++) {
        const winclassrecord& c = winclasstable[static_cast<std::size_t>(i)];
        if (c.inuse && c.instance == instance && std::strcmp(c.name.data(), name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

int32_t registerwindowclass(const windowclass* cls) {
    if (systakefault(WINFAULT_REGISTERCLASS) != 0) {
        return 0;
    }
    if (!cls || !cls->procedure || !cls->classname) {
        return 0;
    }
    // Refusing names that do not fit with their final zero is what allows the plain strcpy below.
    if (std::strlen(cls->classname) >= static_cast<std::size_t>(WIN_MAXNAME)) {
        return 0;
    }
    if (findclass(cls->classname, cls->instance) >= 0) {
        return 0;
    }
    for (int32_t i = 0; i < WIN_MAXCLASSES; i++) {
        winclassrecord& c = winclasstable[static_cast<std::size_t>(i)];
        if (c.inuse) {
            continue;
        }
        c = {};
        c.inuse = 1;
        c.style = cls->style;
        c.procedure = cls->procedure;
        c.instance = cls->instance;
        c.iconid = cls->iconid;
        c.cursorid = cls->cursorid;
        std::strcpy(c.name.data(), cls->classname);
        // Slot 0 becomes number 1, leaving 0 free to mean failure.
        return i + 1;
    }
    return 0;
}

int32_t unregisterwindowclass(const char* classname, instancehandle instance) {
    if (!classname) {
        return 0;
    }
    const int32_t i = findclass(classname, instance);
    if (i < 0) {
        return 0;
    }
    winclasstable[static_cast<std::size_t>(i)] = {};
    return 1;
}

// Prefers the class of the given instance, then falls back to the first one with that name under
// another instance. The pointer leads into the table, so unregistering the class empties the
// record behind it.
const winclassrecord* winlookupclass(const char* name, instancehandle instance) {
    if (!name) {
        return nullptr;
    }
    int32_t i = findclass(name, instance);
    for (int32_t k = 0; k < WIN_MAXCLASSES && i < 0; k++) {
        const winclassrecord& c = winclasstable[static_cast<std::size_t>(k)];
        if (c.inuse && std::strcmp(c.name.data(), name) == 0) {
            i = k;
        }
    }
    return i >= 0 ? &winclasstable[static_cast<std::size_t>(i)] : nullptr;
}
