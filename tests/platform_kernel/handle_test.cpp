// The handle table every service uses: a handle names one use of one slot of one kind of
// table, and nothing else passes for it.
#include <gtest/gtest.h>

#include "platform/kernel/syshandle.h"

namespace {

struct slotrecord {
    int32_t inuse;
    uint32_t generation;
};

struct objecttag;

TEST(SystemHandle, NamesItsSlotOnlyInTheUseItWasMadeFor) {
    std::array<slotrecord, 4> table{};
    table[2] = {1, 7};
    objecttag* handle = syshandleof<objecttag>(table, &table[2], SYSHANDLE_DDSURFACE);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(sysfindslot(table, handle, SYSHANDLE_DDSURFACE), &table[2]);

    // Another kind of table, a released slot, and the slot's next use refuse it.
    EXPECT_EQ(sysfindslot(table, handle, SYSHANDLE_DDPALETTE), nullptr);
    table[2].inuse = 0;
    EXPECT_EQ(sysfindslot(table, handle, SYSHANDLE_DDSURFACE), nullptr);
    table[2] = {1, 8};
    EXPECT_EQ(sysfindslot(table, handle, SYSHANDLE_DDSURFACE), nullptr);
    EXPECT_NE(syshandleof<objecttag>(table, &table[2], SYSHANDLE_DDSURFACE), handle);
}

TEST(SystemHandle, ValuesOutsideTheTableAreRefused) {
    std::array<slotrecord, 4> table{};
    for (slotrecord& slot : table) {
        slot = {1, 0};
    }
    int32_t local = 0;
    const uintptr_t kind = uintptr_t{SYSHANDLE_DSBUFFER} << SYSHANDLE_SLOTBITS;
    const uintptr_t values[] = {0, kind, kind | 5, kind | SYSHANDLE_SLOTMASK,
                                reinterpret_cast<uintptr_t>(&local)};
    for (const uintptr_t value : values) {
        EXPECT_EQ(sysfindslot(table, reinterpret_cast<objecttag*>(value), SYSHANDLE_DSBUFFER),
                  nullptr)
            << value;
    }
    // The largest generation still names its slot.
    const uintptr_t newest = syshandlemake(SYSHANDLE_DSBUFFER, 3, UINT32_MAX);
    EXPECT_EQ(syshandleslot(newest, SYSHANDLE_DSBUFFER, table.size()), 3);
    EXPECT_TRUE(syshandlecurrent(newest, UINT32_MAX));
    EXPECT_FALSE(syshandlecurrent(newest, 0));
}

} // namespace
