// The process's one instance.
#include "platform/core/wintypes.h"

struct platforminstance {
    int32_t process;
};

namespace {

platforminstance processinstance{1};

} // namespace

instancehandle wingetinstance() {
    return &processinstance;
}
