#include "keyboard/modifier_transformer.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ModifierTransformer, ConvertsEachModifierBitOnItsOwn) {
    struct Case {
        CocoaModifierFlags flags;
        CarbonModifierMask mask;
    };
    const Case cases[] = {
        {0, 0},
        {cocoa::command, 0x100},
        {cocoa::command | cocoa::shift, 0x300},
        {cocoa::option, 0x800},
        {cocoa::control, 0x1000},
        {cocoa::command | cocoa::option | cocoa::control | cocoa::shift, 0x1B00},
        {cocoa::capsLock, 0},
        {cocoa::capsLock | cocoa::command, 0x100},
        {~CocoaModifierFlags{0} & ~(cocoa::command | cocoa::option | cocoa::control | cocoa::shift),
         0},
    };
    const ModifierTransformer transformer;
    for (const auto& c : cases)
        EXPECT_EQ(transformer.carbonFlags(c.flags), c.mask) << std::hex << c.flags;
}

} // namespace
} // namespace orvane
