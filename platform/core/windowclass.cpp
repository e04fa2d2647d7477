// The window class registry.
#include "platform/core/corestate.h"

#include <cstring>

std::array<classrecord, MAXCLASSES> classtable{};

static int32_t findclass(const char* name, instancehandle instance) {
    for (int32_t i = 0; i < MAXCLASSES; i++) {
        const classrecord& c = classtable[i];
        if (c.inuse && c.instance == instance && std::strcmp(c.name, name) == 0)
            return i;
    }
    return -1;
}

int32_t registerwindowclass(const windowclass* cls) {
    if (!cls || !cls->procedure || !cls->classname)
        return 0;
    if (std::strlen(cls->classname) >= (size_t)MAXNAME)
        return 0;
    if (findclass(cls->classname, cls->instance) >= 0)
        return 0;
    for (int32_t i = 0; i < MAXCLASSES; i++) {
        classrecord& c = classtable[i];
        if (c.inuse)
            continue;
        c = {};
        c.inuse = 1;
        c.style = cls->style;
        c.procedure = cls->procedure;
        c.instance = cls->instance;
        c.iconid = cls->iconid;
        c.cursorid = cls->cursorid;
        std::strcpy(c.name, cls->classname);
        return i + 1;
    }
    return 0;
}

int32_t unregisterwindowclass(const char* classname, instancehandle instance) {
    if (!classname)
        return 0;
    const int32_t i = findclass(classname, instance);
    if (i < 0)
        return 0;
    classtable[i] = {};
    return 1;
}

// The class of that name: the instance's own, else any instance's.
const classrecord* lookupclass(const char* name, instancehandle instance) {
    if (!name)
        return nullptr;
    int32_t i = findclass(name, instance);
    if (i < 0) {
        for (int32_t k = 0; k < MAXCLASSES && i < 0; k++)
            if (classtable[k].inuse && std::strcmp(classtable[k].name, name) == 0)
                i = k;
    }
    return i >= 0 ? &classtable[i] : nullptr;
}
