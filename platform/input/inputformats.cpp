// The two predefined data formats and their comparison.
#include "platform/input/internal/inputstate.h"

namespace {

// Lays out the keyboard and mouse objects in compile-time tables, which the two exported formats
// point to. The keyboard gets one button per key code, with the code as both offset and instance,
// so key 30 sits at offset 30 of the 256-byte data. disetdataformat compares a caller's format
// with these through disameformat.
constexpr std::array<diobjectformat, 256> makekeyboardobjects() {
    std::array<diobjectformat, 256> objects{};
    for (uint32_t key = 0; key < 256; key++) {
        objects[key] = {DIOBJ_BUTTON, key, key};
    }
    return objects;
}

constexpr std::array<diobjectformat, 256> keyboardobjects = makekeyboardobjects();

constexpr std::array<diobjectformat, 7> mouseobjects = {{
    {DIOBJ_AXIS, DIMOFS_X, 0},
    {DIOBJ_AXIS, DIMOFS_Y, 1},
    {DIOBJ_AXIS, DIMOFS_Z, 2},
    {DIOBJ_BUTTON, DIMOFS_BUTTON0 + 0, 0},
    {DIOBJ_BUTTON, DIMOFS_BUTTON0 + 1, 1},
    {DIOBJ_BUTTON, DIMOFS_BUTTON0 + 2, 2},
    {DIOBJ_BUTTON, DIMOFS_BUTTON0 + 3, 3},
}};

} // namespace

const didataformat dikeyboardformat = {0, 256, static_cast<uint32_t>(keyboardobjects.size()),
                                       keyboardobjects.data()};
const didataformat dimouseformat = {DIDF_RELAXIS, 16, static_cast<uint32_t>(mouseobjects.size()),
                                    mouseobjects.data()};

// Compares entry by entry in table order, so the same objects listed in another order do not
// match. Both formats must be non-null, but a null object table is accepted and gives 0, even when
// both counts are 0.
int32_t disameformat(const didataformat* a, const didataformat* b) {
    if (a->flags != b->flags || a->datasize != b->datasize || a->objectcount != b->objectcount) {
        return 0;
    }
    if (!a->objects || !b->objects) {
        return 0;
    }
    for (uint32_t i = 0; i < a->objectcount; i++) {
        const diobjectformat& x = a->objects[i];
        const diobjectformat& y = b->objects[i];
        if (x.kind != y.kind || x.offset != y.offset || x.instance != y.instance) {
            return 0;
        }
    }
    return 1;
}
